#!/usr/bin/env bash
# Runs golden key scripts through kalvo-keys. A case is a line of keys, then a line that starts
# with a TAB and holds the expected display and mode, TAB-separated, as the trace writes them.
# Lines starting with # and blank lines are skipped.
# Usage: run_golden.sh KALVO_KEYS FILE...
set -uo pipefail
keys_bin=$1
shift
failures=0
cases=0
for file in "$@"; do
    keys=""
    lineno=0
    while IFS= read -r line || [ -n "$line" ]; do
        lineno=$((lineno + 1))
        case "$line" in
        '' | '#'*) continue ;;
        $'\t'*)
            expected=${line#$'\t'}
            cases=$((cases + 1))
            # The last key line of the trace: display and mode are its 2nd and 3rd fields.
            # shellcheck disable=SC2086
            actual=$("$keys_bin" --trace $keys | grep -v '^message' | tail -n 1 | cut -f 2,3)
            if [ "$actual" != "$expected" ]; then
                failures=$((failures + 1))
                printf '%s:%d: keys: %s\n  expected: %s\n  actual:   %s\n' \
                    "$file" "$lineno" "$keys" "$expected" "$actual"
            fi
            ;;
        *) keys=$line ;;
        esac
    done <"$file"
done
echo "golden: $((cases - failures)) passed, $failures failed"
[ "$failures" -eq 0 ] && [ "$cases" -gt 0 ]
