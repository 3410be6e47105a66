#!/usr/bin/env bash
# The clipboard between kalvo and another program, under Xvfb: a value copied in the window
# reaches xclip, and a value xclip holds pastes into the window. Keys reach the window through
# xdotool with the keyboard keys on (--keyboard).
# Usage: clipboard_check.sh KALVO
set -euo pipefail
kalvo=$1
work=$(mktemp -d)
source "$(dirname "$0")/../../tools/xvfb.sh"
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
xvfb_start 800x600

QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME=$work windir= "$kalvo" --keyboard >"$work/kalvo.log" 2>&1 &
window=
for _ in $(seq 300); do # a loaded machine may take a while
    window=$(xdotool search --onlyvisible --name KALVO 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "FAIL the window did not open"; cat "$work/kalvo.log"; exit 1; }
xdotool windowfocus --sync "$window"

failed=0
clipboard() { xclip -o -selection clipboard 2>/dev/null || true; }
# Waits up to ten seconds for the clipboard to hold the text, then checks it.
check_clipboard() { # name expected
    local seen
    for _ in $(seq 200); do
        seen=$(clipboard)
        [ "$seen" == "$2" ] && break
        sleep 0.05
    done
    if [ "$seen" == "$2" ]; then
        echo "ok   $1"
    else
        echo "FAIL $1: expected '$2', got '$seen'"
        failed=1
    fi
}

# F6 is DEC; the digits, Enter, then Ctrl+C copies X as the display shows it.
xdotool key --delay 50 F6 2 5 5 Return ctrl+c
check_clipboard "a copied value reaches another program" "255"

# Another program owns the clipboard now; Ctrl+V pastes its text, Ctrl+C shows what came in.
printf '0x1_0' | xclip -i -selection clipboard
check_clipboard "xclip holds the value to paste" "0x1_0"
xdotool key --delay 50 ctrl+v ctrl+c
check_clipboard "a value from another program pastes in" "16"

# The two values are on the stack: + adds them.
xdotool key --delay 50 plus ctrl+c
check_clipboard "the pasted value lifted the stack" "271"
exit $failed
