#!/usr/bin/env bash
# The clipboard between kalvo and another program, under Xvfb: a value copied in the window
# reaches xclip, and a value xclip holds pastes into the window. Keys reach the window through
# xdotool with the keyboard keys on (--keyboard).
# Usage: clipboard_check.sh KALVO
set -euo pipefail
kalvo=$1
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

source "$(dirname "$0")/xvfb.sh"
start_xvfb 800x600

QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME=$work windir= "$kalvo" --keyboard >"$work/kalvo.log" 2>&1 &
window=
for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name KALVO 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "FAIL the window did not open"; cat "$work/kalvo.log"; exit 1; }
xdotool windowfocus --sync "$window"
sleep 0.5

failed=0
check() { # name expected actual
    if [ "$2" == "$3" ]; then
        echo "ok   $1"
    else
        echo "FAIL $1: expected '$2', got '$3'"
        failed=1
    fi
}
clipboard() { xclip -o -selection clipboard 2>/dev/null || true; }

# F6 is DEC; the digits, Enter, then Ctrl+C copies X as the display shows it.
xdotool key --delay 50 F6 2 5 5 Return ctrl+c
sleep 0.5
check "a copied value reaches another program" "255" "$(clipboard)"

# Another program owns the clipboard now; Ctrl+V pastes its text, Ctrl+C shows what came in.
printf '0x1_0' | xclip -i -selection clipboard
sleep 0.3
xdotool key --delay 50 ctrl+v ctrl+c
sleep 0.5
check "a value from another program pastes in" "16" "$(clipboard)"

# The two values are on the stack: + adds them.
xdotool key --delay 50 plus ctrl+c
sleep 0.5
check "the pasted value lifted the stack" "271" "$(clipboard)"
exit $failed
