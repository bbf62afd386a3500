#!/usr/bin/env bash
# Installs what is missing, builds the game in Release and starts it. Without
# a display it runs the game under a virtual X server, where nobody sees it:
# a check that it starts, not a way to play.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

packages=("${saihan_packages[@]}")
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  setup_say "no display (DISPLAY and WAYLAND_DISPLAY are unset): the game will run under Xvfb, unseen"
  packages+=(xvfb)
fi
install_missing "${packages[@]}"
build_preset default --target saihan
program=build/app/qt/saihan
[[ -e build/app/qt/score.dat ]] || : >build/app/qt/score.dat
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  exec xvfb-run -a "$program"
fi
exec "$program"
