#!/usr/bin/env bash
# Runs a Windows program under wine on the X display of the prefix's desktop
# (DISPLAY, which test.sh starts before anything else of wine), or on a
# private Xvfb when there is none.
# Usage: on_wine_display.sh PROGRAM [ARGS...]  (in the prefix of WINEPREFIX)
set -euo pipefail
source "$(dirname "$0")/../e2e/lib.sh"
if [[ -z ${DISPLAY:-} ]]; then
  start_xvfb 1024x768
  export DISPLAY=:$xvfb_display
fi
"$(dirname "$0")/../../scripts/wine-run" "$@"
