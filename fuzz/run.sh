#!/usr/bin/env bash
# Builds the state file fuzzer with clang and runs it for a bounded time on a copy of the seed
# corpus (the repository's corpus is never changed). Exits non-zero on any finding: a crash, a
# sanitizer report, a broken check in the target, a timeout or running out of memory. The input
# that found it is kept in build/fuzz/findings/.
# Usage: fuzz/run.sh [SECONDS]   (default 60)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
seconds=${1:-60}
build=${KALVO_FUZZ_BUILD:-$(dirname "$here")/build/fuzz}

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DKALVO_WERROR=ON >/dev/null
cmake --build "$build" --target state_file_fuzzer

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$here/corpus" "$work/corpus"
mkdir -p "$build/findings"

# The whole log goes to build/fuzz/fuzz.log; the terminal gets the final figures, or the end
# of the log when something was found.
log=$build/fuzz.log
echo "Fuzzing the state file reader for ${seconds} s (log: $log)"
if ! "$build/state_file_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/findings/" "$work/corpus" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz: FINDING (input kept in $build/findings/)"
    exit 1
fi
grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$log"
