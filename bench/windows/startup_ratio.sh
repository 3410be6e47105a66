#!/usr/bin/env bash
# kalvo.exe's start-up under wine against a minimal Win32 dialog's, in one run on one private X
# server: each program is started ROUNDS times (alternately), timed from launch until its window
# is on the screen (xdotool finds it by its caption), then ended. Prints the median of each and
# their ratio. The wine prefix is tools/windows' (WINEPREFIX).
# Usage: startup_ratio.sh WINE_RUN KALVO_EXE MINIMAL_DIALOG_EXE [ROUNDS]
set -euo pipefail
wine_run=$1 kalvo=$2 minimal=$3 rounds=${4:-7}
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../../tools/xvfb.sh
source "$root/tools/xvfb.sh"
export WINEPREFIX=${WINEPREFIX:-$root/build/windows/wineprefix}
wineserver=/usr/lib/wine/wineserver
trap '"$wineserver" -k >/dev/null 2>&1 || true; xvfb_stop' EXIT
xvfb_start 1024x768x24
# A wine server that stays, so that every start is the program's own and not the server's.
"$wineserver" -p </dev/null >/dev/null 2>&1
"$wine_run" wineboot </dev/null >/dev/null 2>&1

# time_start EXE CAPTION: seconds from launch until a window with this caption is mapped.
time_start() {
    local exe=$1 caption=$2 start end pid
    start=$(date +%s%N)
    "$wine_run" "$exe" </dev/null >/dev/null 2>&1 &
    pid=$!
    local deadline=$((start + 60000000000))
    until xdotool search --onlyvisible --name "^$caption\$" >/dev/null 2>&1; do
        kill -0 "$pid" 2>/dev/null || { echo "$exe ended before its window showed" >&2; return 1; }
        [ "$(date +%s%N)" -lt "$deadline" ] || { echo "$exe showed no window" >&2; return 1; }
        sleep 0.005
    done
    end=$(date +%s%N)
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo $(((end - start) / 1000000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

kalvo_times=() minimal_times=()
for _ in $(seq "$rounds"); do
    minimal_times+=("$(time_start "$minimal" "Minimal dialog")")
    kalvo_times+=("$(time_start "$kalvo" " KALVO")")
done
kalvo_ms=$(printf '%s\n' "${kalvo_times[@]}" | median)
minimal_ms=$(printf '%s\n' "${minimal_times[@]}" | median)
echo "start-up under wine, median of $rounds: kalvo.exe $kalvo_ms ms, minimal dialog $minimal_ms ms"
awk -v k="$kalvo_ms" -v m="$minimal_ms" 'BEGIN { printf "ratio kalvo.exe / minimal dialog: %.2f\n", k / m }'
