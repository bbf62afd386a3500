#!/usr/bin/env bash
# Runs a Windows program under wine in a private X server of its own.
# Usage: in_private_x.sh PROGRAM [ARGS...]  (in the prefix of WINEPREFIX)
set -euo pipefail
source "$(dirname "$0")/../e2e/lib.sh"
start_xvfb 1024x768
DISPLAY=:$xvfb_display "$(dirname "$0")/../../scripts/wine-run" "$@"
