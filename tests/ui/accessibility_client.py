"""An accessibility client: finds every control of the running kalvo by its accessible name,
presses keys through their AT-SPI actions and reads the display and the indicators."""
import sys
import time

import pyatspi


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

    if not failures:
        for key in ["HEX", "1", "F", "f"]:
            press(key)
        time.sleep(0.3)
        seen = (display_text(), controls["mode"].description, controls["prefix"].description)
        if seen != ("1F", "HEX", "f"):
            failures.append(f"after HEX 1 F f the screen reader reads {seen}")

    for failure in failures:
        print("FAIL", failure)
    print(f"accessibility: {0 if failures else 1} passed, {len(failures)} failed")
    sys.exit(1 if failures else 0)


main()
