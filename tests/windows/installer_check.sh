#!/usr/bin/env bash
# The per-user installer under wine: a silent install puts both programs and the Start-menu
# entry in place (kalvo-keys.exe runs from there), and the uninstaller removes them and leaves
# the state file in %APPDATA%\KALVO alone.
# Usage: installer_check.sh WINE_RUN SETUP_EXE
set -uo pipefail
wine_run=$1 setup=$2
failures=0
fail() {
    failures=$((failures + 1))
    echo "FAILED: $*"
}
unix_path() { "$wine_run" winepath -u "$1" 2>/dev/null | tr -d '\r'; }
appdata=$(unix_path "$("$wine_run" cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')")
local_appdata=$(unix_path "$("$wine_run" cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')")
programs=$local_appdata/Programs/KALVO
state=$appdata/KALVO/kalvo.ini

"$wine_run" "$setup" /S || fail "the installer exited $?"
for file in kalvo.exe kalvo-keys.exe README.md LICENSE.txt uninstall.exe; do
    [ -f "$programs/$file" ] || fail "$file is not installed"
done
find "$appdata/Microsoft/Windows/Start Menu/Programs" -name 'KALVO.lnk' | grep -q . ||
    fail "no Start-menu entry"
out=$("$wine_run" "$programs/kalvo-keys.exe" --state "$(printf 'Z:%s' "$state")" DEC 4 2 save)
[ "$out" = 42 ] || fail "the installed kalvo-keys.exe printed '$out'"
[ -f "$state" ] || fail "no state file was saved"

"$wine_run" "$programs/uninstall.exe" /S _?="$("$wine_run" winepath -w "$programs" | tr -d '\r')" ||
    fail "the uninstaller exited $?"
[ -e "$programs/kalvo.exe" ] && fail "kalvo.exe is still installed"
find "$appdata/Microsoft/Windows/Start Menu/Programs" -name 'KALVO.lnk' | grep -q . &&
    fail "the Start-menu entry is still there"
[ -f "$state" ] || fail "the uninstaller removed the state file"

echo "installer: $failures failed"
[ "$failures" -eq 0 ]
