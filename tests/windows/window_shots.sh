#!/usr/bin/env bash
# The pictures of kalvo.exe's window under wine for docs/: at 100 % (96 dots per inch) and at
# 200 % (192), on a private X server. The wine prefix's scaling is put back to 96 afterwards.
# Usage: window_shots.sh WINE_RUN WINDOW_TRACE_EXE OUTPUT_FOLDER
set -euo pipefail
wine_run=$1 trace=$2 out=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
# shellcheck source=../../tools/xvfb.sh
source "$root/tools/xvfb.sh"
trap 'xvfb_stop; "$wine_run" reg add "HKCU\\Control Panel\\Desktop" /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1; rm -rf "$work"' EXIT
xvfb_start 1600x1000x24
# The pointer, at the centre where the window opens, would show a key as hovered.
xdotool mousemove 0 0
for scale in 100 200; do
    "$wine_run" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
        /d $((96 * scale / 100)) /f >/dev/null 2>&1
    "$wine_run" wineserver -k >/dev/null 2>&1 || true # the new scaling holds from the next start
    echo "HEX F F CHS f" | "$wine_run" "$trace" --shot "Z:$work/shot.bmp" >/dev/null
    python3 -c "
import struct, sys
sys.path.insert(0, '$root/res')
import make_icons
data = open('$work/shot.bmp', 'rb').read()
offset = struct.unpack('<I', data[10:14])[0]
width, height = struct.unpack('<ii', data[18:26])
stride = (width * 3 + 3) & ~3
rows = []
for y in range(height):
    row = data[offset + (height - 1 - y) * stride:][:width * 3]
    rows.append([(row[3 * x + 2], row[3 * x + 1], row[3 * x], 255) for x in range(width)])
make_icons.write_png('$out/kalvo-windows-$scale.png', rows)
"
done
