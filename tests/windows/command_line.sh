#!/usr/bin/env bash
# kalvo.exe's own command line under wine (command_line_check), with APPDATA in a fresh folder.
# Runs on the X server of DISPLAY, or on a private one (tools/xvfb.sh) when none is set.
# Usage: command_line.sh WINE_RUN COMMAND_LINE_CHECK_EXE KALVO_EXE
set -uo pipefail
wine_run=$1 check=$2 kalvo=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
# shellcheck source=../../tools/xvfb.sh
source "$root/tools/xvfb.sh"
trap 'xvfb_stop; rm -rf "$work"' EXIT
[ -n "${DISPLAY:-}" ] || xvfb_start 1024x768x24
"$wine_run" "$check" "Z:${kalvo//\//\\}" "Z:${work//\//\\}"
