"""An accessibility client: finds every control of the running kalvo by its accessible name,
presses keys through their AT-SPI actions and reads the display and the indicators."""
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


def main():
    dialog = find_app()[0]
    controls = {child.name: child for child in dialog}
    failures = []

    expected_keys = ["ENTER"] + [str(d) for d in range(10)] + list("ABCDEF") + [
        ".", "CHS", "-", "X", "\u00f7", "+", "BIN", "DEC", "OCT", "\u20ac", "FLO", "HEX",
        "x<>y", "BSP", "++", "--", "Rv", "STO", "RCL", "ON", "f", "g"]
    for name in expected_keys + ["display", "mode", "prefix", "save"]:
        if name not in controls:
            failures.append(f"no control named {name!r}")
    if controls.get("4") is not None and controls["4"].description != "SB":
        failures.append("the 4 key does not describe its shifted function SB")

    def press(name):
        action = controls[name].queryAction()
        action.doAction(0)
        time.sleep(0.05)

    def display_text():
        text = controls["display"].queryText()
        return text.getText(0, text.characterCount)

    # What a screen reader hears without asking: the display's text-changed events, and the
    # indicators' changed descriptions.
    inserted = []
    descriptions = []

    def heard(event):
        if event.type.startswith("object:text-changed:insert"):
            if event.source is not None and event.source.name == "display":
                inserted.append(str(event.any_data))
        elif event.type.startswith("object:property-change:accessible-description"):
            if event.source is not None and event.source.name in ("mode", "prefix"):
                descriptions.append((event.source.name, event.source.description))

    def wait_for(condition):
        context = GLib.MainContext.default()
        for _ in range(100):  # events come over the bus, a little after the key
            while context.pending():
                context.iteration(False)
            if condition():
                return True
            time.sleep(0.05)
        return False

    pyatspi.Registry.registerEventListener(heard, "object:text-changed:insert")
    pyatspi.Registry.registerEventListener(heard, "object:property-change:accessible-description")

    if not failures:
        for key in ["HEX", "1", "F", "f"]:
            press(key)
        time.sleep(0.3)
        seen = (display_text(), controls["mode"].description, controls["prefix"].description)
        if seen != ("1F", "HEX", "f"):
            failures.append(f"after HEX 1 F f the screen reader reads {seen}")
        if not wait_for(lambda: "1F" in inserted):
            failures.append(f"no text-changed event with the new text 1F: heard {inserted}")
        if not wait_for(lambda: ("mode", "HEX") in descriptions):
            failures.append(f"no description change of the mode to HEX: heard {descriptions}")
        # A result: ENTER commits, + adds, and the new display text is heard.
        for key in ["ENTER", "+"]:
            press(key)
        if not wait_for(lambda: "3E" in inserted):
            failures.append(f"after ENTER + no text-changed event with 3E: heard {inserted}")

    for failure in failures:
        print("FAIL", failure)
    print(f"accessibility: {0 if failures else 1} passed, {len(failures)} failed")
    sys.exit(1 if failures else 0)


main()
