#!/usr/bin/env bash
# kalvo.exe's dialog under wine, clicked by control number (window_trace), shows what kalvo-keys
# shows: every golden script's trace (display, mode, prefix, beeps and message texts) byte for
# byte. Then the close flow: a window whose save box is ticked writes the state file at Escape,
# and kalvo-keys reads it back. Runs on the X server of DISPLAY, or on a private one
# (tools/xvfb.sh) when none is set.
# window_extra.keys adds the clipboard (copy:FORM and paste:TEXT as the right-click menu's items
# and Ctrl+C) and typing.
# Usage: window_keys.sh WINE_RUN WINDOW_TRACE_EXE LINUX_KALVO_KEYS GOLDEN_FILE
set -uo pipefail
wine_run=$1 trace=$2 linux=$3 golden=$4
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
# shellcheck source=../../tools/xvfb.sh
source "$root/tools/xvfb.sh"
trap 'xvfb_stop; rm -rf "$work"' EXIT
# tools/windows --test gives the run's X server, which wine's desktop process already uses.
[ -n "${DISPLAY:-}" ] || xvfb_start 1024x768x24
failures=0

cat "$golden" "$(dirname "$0")/window_extra.keys" | grep -v -e '^#' -e '^$' -e $'^\t' >"$work/keys"
while IFS= read -r keys; do
    # shellcheck disable=SC2086
    "$linux" --trace $keys
done <"$work/keys" >"$work/expected"
"$wine_run" "$trace" <"$work/keys" >"$work/actual" || {
    failures=$((failures + 1))
    echo "window_trace failed"
}
if ! cmp -s "$work/expected" "$work/actual"; then
    failures=$((failures + 1))
    echo "the window's trace differs from kalvo-keys':"
    diff "$work/expected" "$work/actual" | head -n 20
fi
echo "window: $(wc -l <"$work/keys") key lines, $(wc -l <"$work/expected") trace lines compared"

# The keyboard keys, switched on: each keyboard line shows, key after key, what its clicks show
# in kalvo-keys (the fields after each line's token).
grep -v -e '^#' -e '^$' "$(dirname "$0")/window_keyboard.keys" >"$work/keyboard"
cut -f1 "$work/keyboard" >"$work/keyboard.keys"
cut -f2 "$work/keyboard" | while IFS= read -r keys; do
    # shellcheck disable=SC2086
    "$linux" --trace $keys
done | cut -f2- >"$work/keyboard.expected"
"$wine_run" "$trace" --keyboard on <"$work/keyboard.keys" | cut -f2- >"$work/keyboard.actual" || {
    failures=$((failures + 1))
    echo "window_trace --keyboard on failed"
}
if ! cmp -s "$work/keyboard.expected" "$work/keyboard.actual"; then
    failures=$((failures + 1))
    echo "the keyboard keys' trace differs from kalvo-keys' clicks:"
    diff "$work/keyboard.expected" "$work/keyboard.actual" | head -n 20
fi
# Switched off (the default), the same keys click nothing: after every key of every line the
# window shows what a fresh one shows (one line), with no beep.
"$wine_run" "$trace" <"$work/keyboard.keys" | cut -f2- | sort -u >"$work/keyboard.off"
if [ "$(wc -l <"$work/keyboard.off")" -ne 1 ] || [ "$(cut -f4 "$work/keyboard.off")" != 0 ]; then
    failures=$((failures + 1))
    echo "with the keyboard keys off, keys still acted:"
    head -n 5 "$work/keyboard.off"
fi
echo "keyboard: $(wc -l <"$work/keyboard.keys") key lines, $(wc -l <"$work/keyboard.expected") trace lines compared"

# The settings picked on the right-click menu are kept in kalvo-window.conf beside the state
# file, in the Linux window's keys and values, and the next run starts with them.
mkdir -p "$work/settings"
printf 'menu:keyboard menu:flash\n' | "$wine_run" "$trace" --state "Z:$work/settings/kalvo.ini" >/dev/null
conf=$(tr -d '\r' <"$work/settings/kalvo-window.conf" 2>/dev/null)
if [ "$conf" != $'[window]\nkeyboardKeys=true\nflashOnRefusal=true' ]; then
    failures=$((failures + 1))
    echo "the settings file after switching both on: '$conf'"
fi
# Read back: F5 is HEX, F the digit; A refused in DEC beeps and flashes.
reread=$(printf 'key:F5 key:f key:F6 key:A\n' | "$wine_run" "$trace" --state "Z:$work/settings/kalvo.ini" | cut -f1,2,5 | tr '\t\n' ' |')
case "$reread" in
"key:F5 0 0|key:f F 0|key:F6 15 0|flash|key:A 15 1|") ;;
*)
    failures=$((failures + 1))
    echo "the next run with both settings read back showed: $reread"
    ;;
esac
printf 'menu:flash\n' | "$wine_run" "$trace" --state "Z:$work/settings/kalvo.ini" >/dev/null
if ! tr -d '\r' <"$work/settings/kalvo-window.conf" | grep -qx 'flashOnRefusal=false'; then
    failures=$((failures + 1))
    echo "switching the flash off was not kept"
fi

# The close flow writes the file; the Linux runner reads it back.
printf 'DEC 4 2 ENTER 7 save\n' | "$wine_run" "$trace" --state "Z:$work/kalvo.ini" >/dev/null ||
    { failures=$((failures + 1)); echo "window_trace --state failed"; }
shown=$("$linux" --state "$work/kalvo.ini" RCL 0 2>&1 | tail -n 1)
printf 'DEC 4 2 ENTER 7\n' | tr ' ' '\n' | "$linux" --trace >/dev/null
expected=$(printf 'DEC 4 2 ENTER 7 save\n' | "$linux" --state "$work/linux.ini" >/dev/null; "$linux" --state "$work/linux.ini" RCL 0 | tail -n 1)
if [ ! -f "$work/kalvo.ini" ] || [ "$shown" != "$expected" ]; then
    failures=$((failures + 1))
    echo "the close flow's file: '$shown', kalvo-keys' own: '$expected'"
fi
# Apart from the stamp, the two files are the same text.
if ! cmp -s <(tail -c +9 "$work/kalvo.ini") <(tail -c +9 "$work/linux.ini"); then
    failures=$((failures + 1))
    echo "the window's state file differs from kalvo-keys':"
    diff "$work/linux.ini" "$work/kalvo.ini" | head
fi

# The close box runs the same close: with the box cleared, the file is deleted.
printf 'save\n' | "$wine_run" "$trace" --state "Z:$work/kalvo.ini" --close box >/dev/null
[ -e "$work/kalvo.ini" ] && {
    failures=$((failures + 1))
    echo "the close box did not delete the state file"
}

# A close whose save fails warns with the system's reason and, answered "Stay open", stays.
: >"$work/blocker"
warned=$(printf 'DEC 1 save\n' | "$wine_run" "$trace" --state "Z:$work/blocker/kalvo.ini")
case "$warned" in
*"message	The calculator's state could not be saved to Z:$work/blocker/kalvo.ini: "?*"Close anyway and lose it"*"open") ;;
*)
    failures=$((failures + 1))
    echo "the failed save's close showed: $warned"
    ;;
esac

echo "window checks: $failures failed"
[ "$failures" -eq 0 ]
