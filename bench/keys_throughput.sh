#!/usr/bin/env bash
# The whole-process figure: kalvo-keys reading a million keys from standard input (no --trace),
# timed with GNU time over several runs. Prints each run and the medians of the wall time, of the
# CPU time and of the peak resident memory, against the targets (at most 0.1 s, under 8 MiB).
# First it checks that the runner still does what it did: the --trace output of the million keys
# has a recorded SHA-256, so any change to any line of it shows.
#
# Usage: bench/keys_throughput.sh [KALVO_KEYS [RUNS [KEYS]]]
#   KALVO_KEYS  the runner to time (default: build/default/headless/kalvo-keys)
#   RUNS        timed runs, after one untimed run that also checks the output (default 7)
#   KEYS        keys in the script (default 1000000)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
runner=${1:-$here/../build/default/headless/kalvo-keys}
runs=${2:-7}
count=${3:-1000000}

if [ ! -x "$runner" ]; then
    echo "keys_throughput.sh: no runner at $runner (build the default preset first)" >&2
    exit 2
fi
if [ ! -x /usr/bin/time ]; then
    echo "keys_throughput.sh: needs GNU time (apt-get install time)" >&2
    exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
keys=$work/keys.txt
python3 "$here/gen_keys.py" --count "$count" --seed 20261212 >"$keys"

# The trace of every key of the default script, as recorded before the runner was made faster.
trace_sha256=e0a14c48a970a1be773d908f068ac7da7134164b16d327c1b58f70faba5d18ba
if [ "$count" -eq 1000000 ]; then
    sum=$("$runner" --trace <"$keys" | sha256sum | cut -d' ' -f1) || true
    if [ "$sum" != "$trace_sha256" ]; then
        echo "keys_throughput.sh: the trace of the million keys changed (sha256 $sum)" >&2
        exit 1
    fi
    echo "trace of the million keys: identical to the recorded one (sha256 ${sum:0:16}...)"
fi

# The untimed run warms the page cache and shows that the script ran as generated: no key
# beeps (exit status 0), and the same seed always ends on the same display.
status=0
"$runner" <"$keys" >"$work/out.txt" || status=$?
echo "keys: $(wc -l <"$keys") from seed 20261212; exit status $status; final display $(tail -n 1 "$work/out.txt")"
if [ "$status" -ne 0 ]; then
    echo "keys_throughput.sh: the runner beeped or failed; the figures would not be comparable" >&2
    exit 1
fi

for i in $(seq 1 "$runs"); do
    /usr/bin/time -v -o "$work/time.$i" "$runner" <"$keys" >/dev/null
    # "Elapsed (wall clock) time (h:mm:ss or m:ss): 0:00.14" -> seconds
    awk -v run="$i" '
        /Elapsed \(wall clock\)/ {
            n = split($NF, part, ":"); wall = 0
            for (k = 1; k <= n; ++k) wall = wall * 60 + part[k]
        }
        /User time/ { user = $NF }
        /System time/ { sys = $NF }
        /Maximum resident set size/ { rss = $NF }
        END { printf "run %d: wall %.2f s  user %.2f s  sys %.2f s  peak %d KiB\n", run, wall, user, sys, rss
              printf "%s %s %s\n", wall, rss, user + sys > "/dev/stderr" }
    ' "$work/time.$i" 2>>"$work/figures"
done

median() { # column number; the lower middle for an even count
    sort -n -k "$1,$1" "$work/figures" | awk -v c="$1" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'
}
wall=$(median 1)
rss=$(median 2)
cpu=$(median 3)
# GNU time gives hundredths of a second: 0.10 is the target's edge.
awk -v wall="$wall" -v cpu="$cpu" -v rss="$rss" -v runs="$runs" 'BEGIN {
    printf "median of %d runs: wall %.2f s (target <= 0.1 s: %s), cpu %.2f s, peak %.1f MiB (target < 8 MiB: %s)\n",
        runs, wall, wall <= 0.1 ? "met" : "MISSED", cpu, rss / 1024, rss < 8192 ? "met" : "MISSED"
}'
