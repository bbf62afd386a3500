#!/usr/bin/env bash
# The real program as a screen reader meets it: on a private X server and a
# private session bus (run under dbus-run-session), with the accessibility
# bus switched on as a screen reader does, accessibility.py reads
# the game's AT-SPI tree and works HighScore by its accessible actions.
# Usage: dbus-run-session -- accessibility.sh PROGRAM BAR_NAME
set -euo pipefail
program=$1
bar_name=$2
source "$(dirname "$0")/lib.sh"
[[ -n ${DBUS_SESSION_BUS_ADDRESS:-} ]] || fail "no session bus: run under dbus-run-session"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "pyatspi is missing (Debian package python3-pyatspi)"

start_xvfb 640x480
export DISPLAY=:$xvfb_display
unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_LINUX_ACCESSIBILITY_ALWAYS_ON

# The session bus starts the accessibility bus when first asked for it, and
# ends it with itself.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null ||
  fail "the session bus could not start the accessibility bus (Debian package at-spi2-core)"
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
  string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null ||
  fail "could not switch accessibility on"

start_fresh_game "$program"
/usr/bin/python3 "$(dirname "$0")/accessibility.py" "$gpid" "$bar_name" ||
  { no_unasked_box; fail "the AT-SPI tree is not as a screen reader needs it"; }
