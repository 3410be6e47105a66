#!/usr/bin/env bash
# The real kalvo through an accessibility client (AT-SPI), as a screen reader sees it, on a
# private Xvfb server (tools/xvfb.sh) and a private session bus: the check runs under
# dbus-run-session, which ends that bus when the check ends, and with it the accessibility bus
# and the registry it started. Scenarios:
#   keypad       every control by its accessible name; keys pressed through AT-SPI actions, the
#                display and the indicators read back (accessibility_client.py)
#   panel        kalvo --panel: the stack panel's rows as named text, the bits as check boxes to
#                press (panel_accessibility_client.py)
#   session-end  kalvo ended from outside after keying values with the save box ticked (SIGTERM,
#                SIGHUP, SIGINT, its X server going away); the state file it leaves is read back
#                with KALVO_KEYS (session_end_client.py)
# Usage: atspi_check.sh keypad|panel|session-end KALVO [KALVO_KEYS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ $# -lt 2 ]; then
    echo "usage: $0 keypad|panel|session-end KALVO [KALVO_KEYS]" >&2
    exit 2
fi
# The check runs again under its own session bus, with a scratch folder that is also its runtime
# folder: the accessibility bus's socket goes there, apart from those of checks running at once.
if [ -z "${KALVO_ATSPI_WORK:-}" ]; then
    work=$(mktemp -d)
    mkdir -m 700 "$work/runtime"
    exec env KALVO_ATSPI_WORK="$work" XDG_RUNTIME_DIR="$work/runtime" dbus-run-session -- "$0" "$@"
fi
work=$KALVO_ATSPI_WORK
scenario=$1
kalvo=$2
case $scenario in
keypad) size=800x600 ;;
panel) size=1280x800 ;;
session-end)
    size=800x600
    [ $# -eq 3 ] || { echo "session-end needs KALVO_KEYS" >&2; exit 2; }
    ;;
*)
    echo "unknown scenario $scenario (keypad, panel or session-end)" >&2
    exit 2
    ;;
esac

source "$here/../../tools/xvfb.sh"
cleanup() {
    local jobs
    jobs=$(jobs -p)
    if [ -n "$jobs" ]; then
        kill $jobs 2>/dev/null || true
        wait $jobs 2>/dev/null || true
    fi
    xvfb_stop
    rm -rf "$work"
}
trap cleanup EXIT

xvfb_start "$size"
# The accessibility bus, on this display; kalvo joins it only if it is there when kalvo starts.
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/bus.log" 2>&1 &
for _ in $(seq 200); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep 'boolean true' >/dev/null &&
        break
    sleep 0.1
done
# The registry on that bus starts on its first use; an application that starts before it may go
# unlisted.
/usr/bin/python3 -c 'import pyatspi; len(pyatspi.Registry.getDesktop(0))'

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
case $scenario in
keypad | panel)
    arguments=()
    [ "$scenario" = keypad ] || arguments=(--panel)
    QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME=$work "$kalvo" "${arguments[@]}" >"$work/kalvo.log" 2>&1 &
    client=accessibility_client.py
    [ "$scenario" = keypad ] || client=panel_accessibility_client.py
    if ! /usr/bin/python3 "$here/$client"; then
        sed 's/^/kalvo: /' "$work/kalvo.log"
        exit 1
    fi
    ;;
session-end)
    /usr/bin/python3 "$here/session_end_client.py" "$kalvo" "$3" "$work"
    ;;
esac
