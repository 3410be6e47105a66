"""Starts kalvo, presses keys through AT-SPI, ends it from outside and reads the state file it
leaves, once per way of ending: SIGTERM, SIGHUP and SIGINT, and the X server going away.
Usage: session_end_client.py KALVO KALVO_KEYS WORK_FOLDER (DISPLAY and the accessibility bus are
set up by atspi_check.sh)."""
import os
import shutil
import signal
import subprocess
import sys
import time

import pyatspi

KALVO, KALVO_KEYS, WORK = sys.argv[1:4]
XVFB_SH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "xvfb.sh")
KEYS = ["DEC", "4", "2", "ENTER", "7"]  # 7 is still being typed when the end comes
failures = []
passed = 0


def find_window(pid):
    for _ in range(300):  # a loaded machine may take a while
        for app in pyatspi.Registry.getDesktop(0):
            try:
                if app is not None and app.get_process_id() == pid and app.childCount:
                    return app[0]
            except Exception:  # an application leaving the bus meanwhile
                pass
        time.sleep(0.1)
    return None


def press(window, names, display=None):
    """Presses the keys; returns the display once it shows `display` (the clicks are animated,
    so they land a little after the actions return), or after a second."""
    controls = {child.name: child for child in window}
    for name in names:
        controls[name].queryAction().doAction(0)
        time.sleep(0.05)
    text = controls["display"].queryText()
    for _ in range(20):
        time.sleep(0.05)
        shown = text.getText(0, text.characterCount)
        if shown == display:
            break
    return shown


def start(case, arguments, display=None):
    config = os.path.join(WORK, case)
    os.makedirs(config, exist_ok=True)
    env = dict(os.environ, XDG_CONFIG_HOME=config, QT_QPA_PLATFORM="xcb")
    env.pop("windir", None)
    if display:
        env["DISPLAY"] = display
        # Qt ends the process with exit(1) from inside its event loop, so everything is still
        # allocated then: a sanitizer build's leak check would report it all.
        env["ASAN_OPTIONS"] = os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
    process = subprocess.Popen([KALVO] + arguments, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE)
    return process, os.path.join(config, "kalvo", "kalvo.ini")


def wait(process):
    try:
        process.wait(timeout=20)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        return "timeout"
    return process.returncode


def saved_sum(path):
    """What the kept state makes of +: 49 when the state holds 42 and the typed 7."""
    if not os.path.exists(path):
        return "no state file"
    copy = path + ".copy"
    shutil.copyfile(path, copy)
    shutil.copystat(path, copy)  # the stamp is checked against the modification time
    result = subprocess.run([KALVO_KEYS, "--state", copy, "+"], capture_output=True, text=True)
    return result.stdout.strip()


def check(case, want_status, want, status, seen, log=b""):
    global passed
    if status == want_status and seen == want:
        passed += 1
        print(f"ok: {case}: status {status}, {seen}")
    else:
        failures.append(case)
        print(f"FAIL: {case}: status {status} (wanted {want_status}), {seen!r} (wanted {want!r})")
        if log:
            print("    " + log.decode(errors="replace").replace("\n", "\n    "))


# The registry starts on its first use; an application that starts before it may go unlisted.
len(pyatspi.Registry.getDesktop(0))
time.sleep(0.5)

# A signal closes the window as Escape does, then ends the process by that signal.
for name in ["SIGTERM", "SIGHUP", "SIGINT"]:
    number = getattr(signal, name)
    process, state = start(name, ["-save"])
    window = find_window(process.pid)
    if window is None:
        process.kill()
        check(name, -number, "49", "no window", "", process.communicate()[1])
        continue
    shown = press(window, KEYS, "7")
    process.send_signal(number)
    status = wait(process)
    check(f"{name} after {' '.join(KEYS)} (display {shown})", -number, "49", status,
          saved_sum(state), process.stderr.read())

# With the box clear the close deletes the file, on a signal as on Escape.
state = os.path.join(WORK, "cleared", "kalvo", "kalvo.ini")
os.makedirs(os.path.dirname(state))
subprocess.run([KALVO_KEYS, "-save", "--state", state, "DEC", "5"], capture_output=True)
process, state = start("cleared", [])
window = find_window(process.pid)
if window is not None:
    press(window, ["save"])  # the file's presence ticked it
    time.sleep(0.3)
    process.send_signal(signal.SIGTERM)
check("SIGTERM with the box cleared", -signal.SIGTERM, False, wait(process),
      os.path.exists(state), process.stderr.read())

# The X server goes away: Qt ends the process with status 1, after the state is written.
# A server of its own (tools/xvfb.sh serve prints its display once it answers).
server = subprocess.Popen([XVFB_SH, "serve", "800x600"], stdout=subprocess.PIPE, text=True)
server_display = server.stdout.readline().strip()
if not server_display:
    sys.exit("FAIL: Xvfb did not start")
process, state = start("display-lost", ["-save"], server_display)
window = find_window(process.pid)
if window is not None:
    press(window, KEYS, "7")
server.terminate()
server.wait()
status = wait(process)
log = process.stderr.read()
check("X server gone", 1, "49", status, saved_sum(state), log)
if b"The X11 connection broke" not in log:
    failures.append("no connection message")
    print("FAIL: Qt did not report the broken X11 connection:", log)

print(f"session end: {passed} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
