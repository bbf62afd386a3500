#!/usr/bin/env bash
# Starts the program that keeps the prefix's desktop up for the run's window
# tests (see hold_desktop.cpp), or stops it.
# Usage: wine_desktop.sh start HOLD_DESKTOP_EXE PID_FILE | wine_desktop.sh stop PID_FILE
set -euo pipefail
case $1 in
start)
  ready=$(mktemp -u)
  log=$(mktemp)
  # In a session of its own and with none of CTest's pipes. Its output is
  # kept only to be shown if it fails.
  setsid bash "$(dirname "$0")/on_wine_display.sh" "$2" "Z:$ready" </dev/null >"$log" 2>&1 &
  holder=$!
  echo "$holder" >"$3"
  for _ in $(seq 600); do
    if [[ -e $ready ]]; then
      rm -f "$ready" "$log"
      exit 0
    fi
    kill -0 "$holder" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$holder" 2>/dev/null; then
    kill -- "-$holder" 2>/dev/null || true
    echo "the wine desktop did not come up within 60 s; what it said:" >&2
  else
    status=0
    wait "$holder" || status=$?
    echo "the wine desktop ended with status $status before it came up; what it said:" >&2
  fi
  rm -f "$3" "$ready"
  cat "$log" >&2
  rm -f "$log"
  exit 1
  ;;
stop)
  if [[ -f $2 ]]; then
    kill -- "-$(cat "$2")" 2>/dev/null || true
    rm -f "$2"
  fi
  ;;
esac
