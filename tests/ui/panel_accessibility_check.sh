#!/usr/bin/env bash
# Starts kalvo --panel under Xvfb with an accessibility bus and reads the stack panel as a screen
# reader would (panel_accessibility_client.py).
# Usage: panel_accessibility_check.sh KALVO
set -euo pipefail
kalvo=$1
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

source "$(dirname "$0")/xvfb.sh"
start_xvfb 1280x800
eval "$(dbus-launch --sh-syntax)"
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
sleep 1
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 XDG_CONFIG_HOME=$work "$kalvo" --panel \
    >/dev/null 2>&1 &
sleep 2
/usr/bin/python3 "$(dirname "$0")/panel_accessibility_client.py"
