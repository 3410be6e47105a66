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

contains() { # name needle haystack
    case "$3" in *"$2"*) passed=$((passed + 1)) ;; *) failed=$((failed + 1)); printf 'FAIL %s: no %s in\n%s\n' "$1" "$2" "$3" ;; esac
}

# ---- Lost output and failed saves: exit status 3, the keys and the close still done.

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
chmod 755 "$tmp"

for args in "DEC 4 2" "--trace DEC 4 2" "--help" "--version"; do
    # shellcheck disable=SC2086
    "$bin" $args >/dev/full 2>/dev/null; rc=$?
    check "output to a full disk exits 3: $args" 3 "$rc"
done
"$bin" DEC 1 >&- 2>/dev/null; rc=$?
check "a closed standard output exits 3" 3 "$rc"

{ echo DEC; for _ in $(seq 1 20000); do echo "++"; done; } >"$tmp/keys"
"$bin" -save --state "$tmp/pipe.ini" --trace <"$tmp/keys" | head -c 100 >/dev/null
rc=${PIPESTATUS[0]}
check "a broken pipe exits 3" 3 "$rc"
out=$("$bin" --state "$tmp/pipe.ini")
check "a broken pipe still saves the state" "20000" "$out"

: >"$tmp/plain"
out=$("$bin" -save --state "$tmp/plain/x.ini" DEC 4 2 2>"$tmp/err"); rc=$?
check "a failed save exits 3" 3 "$rc"
check "a failed save still prints the display" 42 "$out"
check "a failed save names the file and the reason on one line" \
    "kalvo-keys: cannot save the state file '$tmp/plain/x.ini': Not a directory" "$(cat "$tmp/err")"

mkdir "$tmp/folder.ini"
"$bin" -save --state "$tmp/folder.ini" DEC 4 2 >/dev/null 2>"$tmp/err"; rc=$?
check "a folder at the path: the save fails" 3 "$rc"
contains "a folder at the path: the reason" "Is a directory" "$(cat "$tmp/err")"

mkfifo "$tmp/fifo.ini"
out=$(timeout 10 "$bin" --state "$tmp/fifo.ini" DEC 1 2>&1); rc=$?
check "a FIFO at the path neither blocks nor speaks" "0 1" "$rc $out"
timeout 10 "$bin" -save --state "$tmp/fifo.ini" DEC 1 >/dev/null 2>"$tmp/err"; rc=$?
check "a FIFO at the path with -save: the save fails" 3 "$rc"
contains "a FIFO at the path: the reason" "Not a regular file" "$(cat "$tmp/err")"
[ -p "$tmp/fifo.ini" ]
check "the FIFO is left where it was" 0 $?

# Permissions stop only a user who is not root.
as_user() {
    if [ "$(id -u)" -eq 0 ]; then setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; else "$@"; fi
}
mkdir "$tmp/own" && chmod 777 "$tmp/own"
as_user "$bin" -save --state "$tmp/own/k.ini" DEC 4 2 >/dev/null
chmod 000 "$tmp/own/k.ini"
out=$(as_user "$bin" --state "$tmp/own/k.ini" DEC 9); rc=$?
check "an unreadable file: the box stays clear" "0 9" "$rc $out"
[ -e "$tmp/own/k.ini" ] && [ ! -e "$tmp/own/k.ini.bad" ]
check "an unreadable file is not deleted by a clear box" 0 $?
out=$(as_user "$bin" -save --state "$tmp/own/k.ini" DEC 9); rc=$?
check "an unreadable file with -save: saved" "0 9" "$rc $out"
check "the unreadable file is kept as .bad" "42" "$(chmod 600 "$tmp/own/k.ini.bad" && as_user "$bin" --state "$tmp/own/k.ini.bad")"
out=$(as_user "$bin" --state "$tmp/own/k.ini")
check "the new file reads back" 9 "$out"

mkdir "$tmp/dotfiles"
"$bin" -save --state "$tmp/dotfiles/kalvo.ini" DEC 4 2 >/dev/null
chmod 600 "$tmp/dotfiles/kalvo.ini"
ln -s dotfiles/kalvo.ini "$tmp/link.ini"
"$bin" --state "$tmp/link.ini" ENTER 1 + >/dev/null
check "a symlinked file stays a link to a 0600 file" "link 600 43" \
    "$([ -L "$tmp/link.ini" ] && echo link) $(stat -c %a "$tmp/dotfiles/kalvo.ini") $("$bin" --state "$tmp/link.ini")"

touch -d '1 hour ago' "$tmp/dotfiles/kalvo.ini"
out=$("$bin" --state "$tmp/link.ini" 2>&1)
check "a refused file: the message, then the defaults" \
    "INI FILE IS CORRUPTED - SAVED DATA ARE NOT VALID !" "$out"
check "a refused file is kept as .bad beside the link's target, the link kept" "link 43" \
    "$([ -L "$tmp/link.ini" ] && echo link) $(sed -n 2p "$tmp/dotfiles/kalvo.ini.bad" | cut -d ' ' -f 2)"

# ---- A refused file's replacement, a loop of links, a .bad that is a folder, the reason.

# name, then the expected "status output" (stderr included), then the arguments.
row() {
    local name=$1 want=$2
    shift 2
    local out rc
    out=$("$@" 2>&1); rc=$?
    check "$name" "$want" "$rc $out"
}
corrupted="INI FILE IS CORRUPTED - SAVED DATA ARE NOT VALID !"
mkdir "$tmp/refused" && cd "$tmp/refused"
"$bin" -save --state s.ini DEC 7 >/dev/null
chmod 600 s.ini
touch -d 2001-01-01 s.ini
row "a refused file: message, then the keys" "0 $corrupted
5" "$bin" --state s.ini DEC 5
check "a refused file's replacement keeps its bits" "600 600" "$(stat -c %a s.ini s.ini.bad | tr "\n" " " | sed "s/ $//")"
ln -s loop.ini loop.ini
row "a link to itself with the box clear: left alone" "0 1" "$bin" --state loop.ini DEC 1
ln -s b.ini a.ini && ln -s a.ini b.ini
row "a loop of two links, box clear" "0 1" "$bin" --state a.ini DEC 1
check "the loops are left in place" "loop.ini a.ini b.ini" \
    "$(for f in loop.ini a.ini b.ini; do [ -L $f ] && printf '%s ' $f; done | sed 's/ $//')"
row "a loop with -save: the save fails" "3 kalvo-keys: cannot save the state file 'loop.ini': Too many levels of symbolic links
1" "$bin" -save --state loop.ini DEC 1
"$bin" -save --state r.ini DEC 7 >/dev/null
touch -d 2001-01-01 r.ini
mkdir r.ini.bad
row "a refused file that cannot be set aside, box cleared" "3 kalvo-keys: cannot remove the state file 'r.ini.bad': Is a directory
$corrupted
1" "$bin" --state r.ini save DEC 1
row "a refused file that cannot be set aside, box ticked" "3 kalvo-keys: cannot save the state file 'r.ini.bad': Is a directory
$corrupted
1" "$bin" --state r.ini DEC 1
check "the refused file stays" "file 7" "$([ -f r.ini ] && echo file) $(sed -n 2p r.ini | cut -d ' ' -f 2)"
rmdir r.ini.bad
row "once the folder is gone, the clear box sets it aside" "0 $corrupted
1" "$bin" --state r.ini save DEC 1
check "set aside, nothing at the path" "bad" "$([ -f r.ini.bad ] && [ ! -e r.ini ] && echo bad)"
mkdir "$tmp/locked" && chmod 500 "$tmp/locked"
if [ "$(id -u)" -eq 0 ]; then chown 65534 "$tmp/locked"; fi
row "a folder that cannot be made: the creation's reason" \
    "3 kalvo-keys: cannot save the state file '$tmp/locked/kalvo/k.ini': Permission denied
1" as_user "$bin" -save --state "$tmp/locked/kalvo/k.ini" DEC 1
cd - >/dev/null

# ---- Standard input that cannot be read is a usage error.

out=$("$bin" <&- 2>&1); rc=$?
check "a closed standard input" "2 kalvo-keys: cannot read the keys from standard input: Bad file descriptor" "$rc $out"
out=$("$bin" </ 2>&1); rc=$?
check "a folder as standard input" "2 kalvo-keys: cannot read the keys from standard input: Is a directory" "$rc $out"

# ---- Paste and copy as the man page gives them.

row "a decimal number holds no blank" "1 0.0" "$bin" "paste:0.1 2e3" copy:float
row "decimals then a blank" "1 " "$bin" "paste:3.14 15"
row "a comma's decimals then a blank" "1 " "$bin" "paste:1,5 2"
row "a mixed ll suffix" "1 0" "$bin" DEC paste:5lL
row "blanks and underscores in an integer" "0 1000
1000" "$bin" DEC "paste:1 000" copy:dec paste:1_000
row "C's suffixes" "0 7" "$bin" DEC paste:1u paste:2LL paste:3uLL paste:4llu paste:5Ul paste:6lu paste:7L
nines=$(printf ' 9%.0s' $(seq 22))
# shellcheck disable=SC2086
row "a long DEC entry: shown as keyed, dec as committed" "0 9999999999999999999999
1864712049423024127
9999999999999999999999" "$bin" DEC $nines copy:shown copy:dec
sevens=$(printf ' 7%.0s' $(seq 32))
# shellcheck disable=SC2086
row "a long OCT entry: shown as keyed" "0 0o77777777777777777777777777777777
77777777777777777777777777777777" "$bin" OCT $sevens copy:shown
row "copy after a refused digit in CHAR mode" "1 0x30
0x30
0" "$bin" DEC 3 2 f HEX BSP 9 copy:hex ENTER copy:hex
row "copy:shown after a refused digit in BIN" "1 0b0
0" "$bin" BIN 1 ENTER BSP B copy:shown
row "the KEY field is the token as given" "0 DEC${tab}0${tab}DEC${tab}${tab}0
bit:05${tab}32${tab}DEC${tab}${tab}0
bit:5${tab}0${tab}DEC${tab}${tab}0" "$bin" --trace DEC bit:05 bit:5

# ---- Every printed line is UTF-8; tokens are escaped alike in the trace and the errors.

printf '1\0 2' | "$bin" 2>"$tmp/err" >/dev/null; rc=$?
check "a NUL in a token: usage error naming it escaped" \
    "2 kalvo-keys: unknown key token '1\\x00' (see kalvo-keys --help)" "$rc $(cat "$tmp/err")"
printf 'A\001\377B' | "$bin" 2>"$tmp/err" >/dev/null
check "a control byte and a malformed byte in an unknown token" \
    "kalvo-keys: unknown key token 'A\\x01?B' (see kalvo-keys --help)" "$(cat "$tmp/err")"
out=$(printf 'f HEX type:\377\376\001' | "$bin" --trace | tail -n 1 | cut -f 1)
check "the KEY field of a type: token is escaped UTF-8" 'type:??\x01' "$out"
printf 'f HEX type:\377\300\200\355\240\200 \001' | "$bin" --trace >"$tmp/out" 2>&1
iconv -f UTF-8 -t UTF-8 "$tmp/out" >/dev/null 2>&1
check "trace and errors are valid UTF-8" 0 $?

# ---- A token longer than any token can be is a usage error as soon as it is read.

out=$(timeout 10 "$bin" </dev/zero 2>&1); rc=$?
check "endless input without white space: usage error at once" 2 "$rc"
contains "endless input: the message" "key token too long" "$out"
long=$(printf 'a%.0s' $(seq 1 65))
"$bin" "type:$long" >/dev/null 2>&1; rc=$?
check "a type: text of 65 characters is too long" 2 "$rc"
"$bin" "type:$(printf '\303\251%.0s' $(seq 1 64))" >/dev/null 2>&1; rc=$?
check "a type: text of 64 two-byte characters is taken (its keys beep in FLOT)" 1 "$rc"
"$bin" ENTERENTER >/dev/null 2>"$tmp/err"; rc=$?
check "a plain token longer than any label" "2 kalvo-keys: key token too long: 'ENTERENTER' (see kalvo-keys --help)" "$rc $(cat "$tmp/err")"

echo "kalvo-keys: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
