#!/usr/bin/env bash
# kalvo-keys as a script sees it: arguments and standard input, exit status, plain and trace
# output, escapes, message boxes, and usage errors.
set -uo pipefail
bin=$1
passed=0
failed=0

check() { # name expected actual
    if [ "$2" == "$3" ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        printf 'FAIL %s\n--- expected\n%s\n--- actual\n%s\n' "$1" "$2" "$3"
    fi
}

tab=$'\t'

out=$("$bin" DEC 1 2 ENTER 3 0 +); rc=$?
check "plain output is the final display" "42" "$out"
check "no beep exits 0" 0 "$rc"

out=$(printf 'DEC 1 2\nENTER\t3 0  +\n' | "$bin"); rc=$?
check "keys from standard input, split at white space" "42" "$out"

out=$("$bin" DEC A); rc=$?
check "a beep exits 1" 1 "$rc"
check "the refused key left the display" "0" "$out"

out=$("$bin" DEC 1 NOPE 2 2>/tmp/kalvo-keys-err.$$); rc=$?
err=$(cat /tmp/kalvo-keys-err.$$); rm -f /tmp/kalvo-keys-err.$$
check "unknown token exits 2" 2 "$rc"
check "unknown token performs nothing" "" "$out"
case "$err" in *"'NOPE'"*) passed=$((passed + 1)) ;; *) failed=$((failed + 1)); echo "FAIL error names the token: $err" ;; esac

out=$(printf 'DEC 1 bad' | "$bin" 2>/dev/null); rc=$?
check "unknown token on standard input exits 2" 2 "$rc"

out=$("$bin" --trace 1 f g X)
check "trace: one line per key with display, mode, prefix and beeps" \
"1${tab}1${tab}FLOT${tab}${tab}0
f${tab}1${tab}FLOT${tab}f${tab}0
g${tab}1${tab}FLOT${tab}f${tab}0
X${tab}1${tab}FLOT${tab}${tab}1" "$out"

out=$("$bin" --trace DEC 1 0 f HEX)
check "trace escapes a line feed shown in character mode" "f${tab}10${tab}DEC${tab}f${tab}0
HEX${tab}\\n${tab}CHAR${tab}${tab}0" "$(echo "$out" | tail -n 2)"

out=$("$bin" --trace DEC 2 3 3 f HEX)
check "trace writes Latin-1 characters as UTF-8" "HEX${tab}é${tab}CHAR${tab}${tab}0" "$(echo "$out" | tail -n 1)"

out=$("$bin" --trace 'type:a\b')
check "trace escapes the backslash in the token" "type:a\\\\b${tab}${tab}FLOT${tab}${tab}3" "$out"

out=$("$bin" DEC 5 ENTER ON)
check "plain output shows the message box text, then the display" "
4  B=0000000000000000   F=0,000000
3  B=0000000000000000   F=0,000000
2  B=0000000000000000   F=0,000000
1  B=0000000000000005   F=5,000000
0  B=0000000000000005   F=5,000000
5" "$out"

out=$("$bin" --trace ON | head -n 1)
check "trace writes a message box as one escaped line" \
"message${tab}\\n4  B=0000000000000000   F=0,000000\\n3  B=0000000000000000   F=0,000000\\n2  B=0000000000000000   F=0,000000\\n1  B=0000000000000000   F=0,000000\\n0  B=0000000000000000   F=0,000000" "$out"

out=$("$bin" --trace 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 ENTER ENTER X ENTER X ENTER X 2>&1 | tail -n 2)
check "a display over 64 characters: the close's pull shows the message" \
"message${tab}Tapez 64 caractères au maximum." "$(echo "$out" | tail -n 1)"

out=$("$bin" --trace -save save g)
check "-save locks the save box; g is disabled; both still trace" \
"save${tab}${tab}FLOT${tab}${tab}0
g${tab}${tab}FLOT${tab}${tab}0" "$out"

out=$("$bin" --help); rc=$?
check "--help exits 0" 0 "$rc"
case "$out" in *"Usage: kalvo-keys"*"Example"*) passed=$((passed + 1)) ;; *) failed=$((failed + 1)); echo "FAIL --help text" ;; esac

out=$("$bin" --state 2>/dev/null); rc=$?
check "--state without a file is a usage error" 2 "$rc"

# Copy and paste tokens: a copied text is a line of its own, like a message box.
out=$("$bin" DEC 1 2 CHS copy:hex copy:shown paste:0b101 copy:udec); rc=$?
check "copy prints the text, then the final display" "0xfffffffffffffff4
-12
5
5" "$out"
check "copy and paste without a beep exit 0" 0 "$rc"
out=$("$bin" --trace HEX paste:1_000u copy:shown)
check "trace shows copy lines before the key's own line" "HEX${tab}0${tab}HEX${tab}${tab}0
paste:1_000u${tab}3E8${tab}HEX${tab}${tab}0
copy${tab}0x3e8
copy:shown${tab}3E8${tab}HEX${tab}${tab}0" "$out"
out=$(printf 'DEC paste:-0x10\ncopy:dec paste:1e999' | "$bin" --trace); rc=$?
check "paste and copy from standard input; a bad paste beeps" "DEC${tab}0${tab}DEC${tab}${tab}0
paste:-0x10${tab}-16${tab}DEC${tab}${tab}0
copy${tab}-16
copy:dec${tab}-16${tab}DEC${tab}${tab}0
paste:1e999${tab}-16${tab}DEC${tab}${tab}1" "$out"
check "a refused paste exits 1" 1 "$rc"
out=$("$bin" copy:nope 2>/dev/null); rc=$?
check "an unknown copy form is a usage error" 2 "$rc"
out=$("$bin" --trace DEC 3 0 0 copy:char)
check "nothing to copy beeps and prints no copy line" "copy:char${tab}300${tab}DEC${tab}${tab}1" "$(printf '%s\n' "$out" | tail -1)"

echo "kalvo-keys: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
