#!/usr/bin/env bash
# Times kalvo from exec to its window being mapped, and its resident memory then, beside a
# minimal Qt dialog with a line edit and 39 buttons, in turn, on a private Xvfb display.
# Usage: bench/startup/run.sh [RUNS]   (after building the default preset)
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-21}
build=build/default
cmake --build --preset default --target kalvo minimal_dialog map_probe >/dev/null

work=$(mktemp -d)
display=:$((500 + RANDOM % 400))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
# A private configuration folder: no state file is read or written.
DISPLAY=$display XDG_CONFIG_HOME=$work XDG_RUNTIME_DIR=$work QT_QPA_PLATFORM=xcb \
    "$build/bench/startup/map_probe" "$runs" "$build/app/kalvo" -- "$build/bench/startup/minimal_dialog"
