#!/usr/bin/env bash
# kalvo-keys.exe under wine prints byte for byte what the Linux kalvo-keys prints, with the same
# exit status: every golden script (keys as arguments, with --trace and --json), the same keys
# from standard input, and inputs where Windows would differ (CRLF, Ctrl-Z, characters beyond
# the code page, usage errors).
# Usage: compare_runner.sh WINE_RUN KALVO_KEYS_EXE LINUX_KALVO_KEYS GOLDEN_FILE
set -uo pipefail
wine_run=$1 exe=$2 linux=$3 golden=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
cases=0

# compare NAME STDIN_FILE ARGUMENT...: both runners, standard output and exit status.
compare() {
    local name=$1 input=$2 status_linux=0 status_windows=0
    shift 2
    cases=$((cases + 1))
    "$linux" "$@" <"$input" >"$work/linux.out" 2>/dev/null || status_linux=$?
    "$wine_run" "$exe" "$@" <"$input" >"$work/windows.out" 2>/dev/null || status_windows=$?
    # kalvo-keys only ends with 0 to 3. No output and another status is wine failing to start
    # the process (seen once in many runs on a loaded machine): that case is run once more, and
    # said; any other difference fails at once.
    if [ ! -s "$work/windows.out" ] && [ "$status_windows" -gt 3 ]; then
        echo "wine did not run kalvo-keys.exe for $name (status $status_windows): once more"
        status_windows=0
        "$wine_run" "$exe" "$@" <"$input" >"$work/windows.out" 2>/dev/null || status_windows=$?
    fi
    if ! cmp -s "$work/linux.out" "$work/windows.out" || [ "$status_linux" != "$status_windows" ]; then
        failures=$((failures + 1))
        echo "differs: $name (exit $status_linux on Linux, $status_windows on Windows)"
        diff <(od -c "$work/linux.out") <(od -c "$work/windows.out") | head -n 10
    fi
}

: >"$work/empty"
# All golden scripts in one run each way: as arguments, one process per script.
scripts=()
while IFS= read -r line || [ -n "$line" ]; do
    case "$line" in '' | '#'* | $'\t'*) continue ;; esac
    scripts+=("$line")
done <"$golden"
for keys in "${scripts[@]}"; do
    # shellcheck disable=SC2086
    compare "--trace $keys" "$work/empty" --trace $keys
done
# The whole file's keys at once from standard input, with the machine as JSON.
printf '%s\n' "${scripts[@]}" >"$work/all"
compare "all scripts from standard input" "$work/all" --trace --json
# Line ends and bytes that a text-mode stream would change.
printf 'DEC 1 2\r\nENTER 3 +\r\n' >"$work/crlf"
compare "CRLF between keys" "$work/crlf" --trace
printf 'DEC 1 \032 2\n' >"$work/ctrlz"
compare "Ctrl-Z as a token" "$work/ctrlz"
printf 'DEC 4 2\n\032\n7\n' >"$work/ctrlz-line"
compare "Ctrl-Z on a line of its own" "$work/ctrlz-line"
compare "characters beyond the code page" "$work/empty" --trace type:€ß÷ paste:0x1f copy:char
compare "the euro and division keys" "$work/empty" --trace DEC 8 ENTER 2 ÷ € EUR
compare "a text with a TAB" "$work/empty" --trace $'type:a\tb'
# A Windows command line is UTF-16 and holds no such byte; standard input does.
printf 'type:a\377b copy:shown\n' >"$work/latin1"
compare "a byte that is not UTF-8" "$work/latin1" --trace
compare "unknown key" "$work/empty" DEC 1 bogus
compare "--state without a file" "$work/empty" --state
compare "--help" "$work/empty" --help
compare "--version" "$work/empty" --version
compare "a beep" "$work/empty" g
compare "copy forms" "$work/empty" HEX F F CHS copy:hex copy:bin copy:oct copy:dec copy:udec copy:shown

echo "runner comparison: $((cases - failures)) of $cases alike"
[ "$failures" -eq 0 ]
