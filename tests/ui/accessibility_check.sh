#!/usr/bin/env bash
# Starts kalvo under Xvfb with an accessibility bus, clicks keys through AT-SPI actions, and reads
# back what the display and the indicators show, as a screen reader would.
# Usage: accessibility_check.sh KALVO
set -euo pipefail
kalvo=$1
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

source "$(dirname "$0")/xvfb.sh"
start_xvfb 800x600
eval "$(dbus-launch --sh-syntax)"
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
sleep 1
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 XDG_CONFIG_HOME=$work "$kalvo" >/dev/null 2>&1 &
sleep 2
/usr/bin/python3 "$(dirname "$0")/accessibility_client.py"
