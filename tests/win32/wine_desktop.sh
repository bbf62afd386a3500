#!/usr/bin/env bash
# Starts the program that keeps the prefix's desktop up for the run's window
# tests (see hold_desktop.cpp), or stops it.
# Usage: wine_desktop.sh start HOLD_DESKTOP_EXE PID_FILE | wine_desktop.sh stop PID_FILE
set -euo pipefail
case $1 in
start)
  ready=$(mktemp -u)
  # In a session of its own and with none of CTest's pipes.
  setsid bash "$(dirname "$0")/on_wine_display.sh" "$2" "Z:$ready" </dev/null >/dev/null 2>&1 &
  holder=$!
  echo "$holder" >"$3"
  for _ in $(seq 600); do
    if [[ -e $ready ]]; then
      rm -f "$ready"
      exit 0
    fi
    kill -0 "$holder" 2>/dev/null || break
    sleep 0.1
  done
  echo "the wine desktop did not come up" >&2
  exit 1
  ;;
stop)
  if [[ -f $2 ]]; then
    kill -- "-$(cat "$2")" 2>/dev/null || true
    rm -f "$2"
  fi
  ;;
esac
