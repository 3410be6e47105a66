#!/usr/bin/env bash
# Times kalvo's start-up beside a minimal Qt dialog with a line edit and 39 buttons, in turn, on a
# private Xvfb display: time and CPU to the map, time to the first paint, memory, shared objects
# and threads, with the median of the per-pair ratios (see map_probe.cpp).
# Usage: bench/startup/run.sh [RUNS [KALVO]]   (after building the default preset)
#   RUNS   pairs of runs (default 21); KALVO  the program to measure (default: this build's)
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-21}
build=build/default
kalvo=${2:-$build/app/kalvo}
cmake --build --preset default --target kalvo minimal_dialog map_probe >/dev/null

work=$(mktemp -d)
source tools/xvfb.sh
trap 'xvfb_stop; rm -rf "$work"' EXIT
xvfb_start 1024x768
# A private configuration folder: no state file is read or written.
XDG_CONFIG_HOME=$work XDG_RUNTIME_DIR=$work QT_QPA_PLATFORM=xcb \
    "$build/bench/startup/map_probe" "$runs" "$kalvo" -- "$build/bench/startup/minimal_dialog"
