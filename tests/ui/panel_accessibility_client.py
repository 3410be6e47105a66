"""An accessibility client for the stack panel: kalvo runs with --panel; the rows must read as
named static text with what they show as their description, the bits as named check boxes that
flip a bit when pressed through AT-SPI; a row whose text changes tells the client so, as a
change of its description, without being asked."""
import sys
import time

import pyatspi
from gi.repository import GLib


def find_app():
    for _ in range(300):  # a loaded machine may take a while
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "kalvo" and app.childCount:
                return app
        time.sleep(0.1)
    sys.exit("kalvo is not on the accessibility bus")


def walk(node, found):
    for child in node:
        if child is None:
            continue
        found.setdefault((child.name, child.getRoleName()), child)
        walk(child, found)


def main():
    dialog = find_app()[0]
    failures = []

    def controls():
        found = {}
        walk(dialog, found)
        return found

    def press(name, role="push button"):
        controls()[(name, role)].queryAction().doAction(0)
        time.sleep(0.1)

    found = controls()
    for name in ["X", "Y", "Z", "T", "fifth level", "register 0", "register F", "hexadecimal",
                 "binary", "float bits", "next key"]:
        if (name, "label") not in found:
            failures.append(f"no label named {name!r}")
    for bit in (0, 31, 63):
        if (f"bit {bit}", "check box") not in found:
            failures.append(f"no check box named 'bit {bit}'")

    heard = []

    def listen(event):
        if event.source is not None and event.source.name in ("X", "hexadecimal"):
            heard.append((event.source.name, event.source.description))

    def wait_for(condition):
        context = GLib.MainContext.default()
        for _ in range(100):  # events come over the bus, a little after the key
            while context.pending():
                context.iteration(False)
            if condition():
                return True
            time.sleep(0.05)
        return False

    pyatspi.Registry.registerEventListener(listen, "object:property-change:accessible-description")

    if not failures:
        for key in ["HEX", "1", "ENTER"]:
            press(key)
        press("bit 4", "check box")
        time.sleep(0.3)
        found = controls()
        display = found[("display", "text")].queryText()
        seen = (display.getText(0, display.characterCount),
                found[("X", "label")].description,
                found[("hexadecimal", "label")].description,
                found[("bit 4", "check box")].getState().contains(pyatspi.STATE_CHECKED))
        if seen != ("11", "B 11, signed 17, F 17,00", "11", True):
            failures.append(f"after HEX 1 ENTER and bit 4 a screen reader reads {seen}")
        if not wait_for(lambda: ("X", "B 11, signed 17, F 17,00") in heard):
            failures.append(f"no description change of the X row to its new text: heard {heard}")
        if not wait_for(lambda: ("hexadecimal", "11") in heard):
            failures.append(f"no description change of the hexadecimal row: heard {heard}")

    for failure in failures:
        print("FAIL", failure)
    print(f"panel accessibility: {0 if failures else 1} passed, {len(failures)} failed")
    sys.exit(1 if failures else 0)


main()
