#!/usr/bin/env bash
# Ends the real kalvo from outside after keying values with the save box ticked: SIGTERM, SIGHUP,
# SIGINT, and its X server going away. Keys are pressed through AT-SPI actions under Xvfb; the
# state file left behind is read back with kalvo-keys (session_end_client.py).
# Usage: session_end_check.sh KALVO KALVO_KEYS
set -euo pipefail
work=$(mktemp -d)
cleanup() {
    kill $(jobs -p) ${DBUS_SESSION_BUS_PID:-} 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number and writes it to the file.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
export DISPLAY=:$(cat "$work/display")
eval "$(dbus-launch --sh-syntax)"
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
# kalvo joins the accessibility bus only if the bus is there when it starts.
for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null 2>&1 && break
    sleep 0.1
done
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 /usr/bin/python3 "$(dirname "$0")/session_end_client.py" "$1" "$2" "$work"
