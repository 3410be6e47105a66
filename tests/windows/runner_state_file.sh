#!/usr/bin/env bash
# The state file through kalvo-keys.exe: a save lands over an existing file at every close, a
# path whose folder is a file fails with exit status 3 and the system's text on standard error,
# and the file is deleted when the box is cleared.
# Usage: runner_state_file.sh WINE_RUN KALVO_KEYS_EXE
set -uo pipefail
wine_run=$1 exe=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    failures=$((failures + 1))
    echo "FAILED: $*"
}
run() { "$wine_run" "$exe" "$@"; }
file=Z:$work/KALVO/kalvo.ini

# The first run ticks the box; the file found at each later start ticks it again.
click=save
for digits in 1 22 333; do
    # shellcheck disable=SC2046
    out=$(run --state "$file" DEC $(echo "$digits" | sed 's/./& /g') $click) ||
        fail "save $digits: exit $?"
    click=
    [ "$out" = "$digits" ] || fail "save $digits printed '$out'"
    again=$(run --state "$file" ENTER) || fail "reading $digits: exit $?"
    [ "$again" = "$digits" ] || fail "after saving $digits the next run shows '$again'"
done
ls "$work/KALVO" | grep -v '^kalvo\.ini$' && fail "files other than kalvo.ini left beside it"

: >"$work/blocker"
status=0
err=$(run --state "Z:$work/blocker/kalvo.ini" DEC 5 save 2>&1 >/dev/null) || status=$?
[ "$status" -eq 3 ] || fail "a save into a file as folder exited $status, not 3"
case "$err" in
"kalvo-keys: cannot save the state file '"*"blocker"*"kalvo.ini': "?*) ;;
*) fail "the failed save said: $err" ;;
esac
# The reason is the system's text, not an errno's.
case "$err" in *"directory name is invalid"* | *"Directory"*) ;; *) fail "no system text in: $err" ;; esac

run --state "$file" save >/dev/null || fail "clearing the box: exit $?"
[ -e "${file#Z:}" ] && fail "a clear box did not delete the file"

echo "runner state file: $failures failed"
[ "$failures" -eq 0 ]
