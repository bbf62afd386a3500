#!/usr/bin/env bash
# Installs what is missing, builds the game in Release and starts it.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  echo "play.sh: no display (DISPLAY and WAYLAND_DISPLAY are unset): run it from a desktop session, or under a virtual X server: xvfb-run ./play.sh (package xvfb)" >&2
  exit 1
fi

install_missing "${saihan_packages[@]}"
build_preset default --target saihan
program=build/app/saihan
[[ -e build/app/score.dat ]] || : >build/app/score.dat
exec "$program"
