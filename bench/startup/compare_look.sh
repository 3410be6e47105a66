#!/usr/bin/env bash
# Shows that two builds of kalvo look the same to the X server: the first window's pixels and
# the icon property it hands over, byte for byte (see look_probe.cpp).
# Usage: bench/startup/compare_look.sh KALVO_BEFORE [KALVO_AFTER]   (after building the default preset)
set -euo pipefail
cd "$(dirname "$0")/../.."
before=$1
after=${2:-build/default/app/kalvo}
build=build/default
cmake --build --preset default --target look_probe >/dev/null

work=$(mktemp -d)
source tools/xvfb.sh
trap 'xvfb_stop; rm -rf "$work"' EXIT
xvfb_start 1024x768
status=0
for side in before after; do
    mkdir -p "$work/$side" "$work/config-$side"
    XDG_CONFIG_HOME=$work/config-$side XDG_RUNTIME_DIR=$work QT_QPA_PLATFORM=xcb \
        "$build/bench/startup/look_probe" "$work/$side" "${!side}" 2>/dev/null
done
for file in window.ppm icon.bin; do
    if cmp -s "$work/before/$file" "$work/after/$file"; then
        echo "$file: identical ($(wc -c <"$work/after/$file") bytes)"
    else
        echo "$file: DIFFERENT"
        status=1
    fi
done
if [ -n "${KEEP_LOOK:-}" ]; then cp -r "$work/before" "$work/after" "$KEEP_LOOK"/; fi
exit $status
