#!/usr/bin/env bash
# Installs what is missing, builds the game alone in Release and starts it.
# Without a display it says so and stops; `./play.sh --unseen` runs it under
# a virtual X server instead, where nobody sees it: a check that it starts.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

unseen=
case ${1:-} in
  "") ;;
  --unseen) unseen=yes ;;
  *) echo "usage: ./play.sh [--unseen]" >&2; exit 2 ;;
esac
packages=("${saihan_packages[@]}")
[[ -n $unseen ]] && packages+=(xvfb)
install_missing "${packages[@]}"
build_preset play
folder=build-play/app/qt
program=$folder/saihan
[[ -e $folder/score.dat ]] || : >"$folder/score.dat"

if [[ -z $unseen ]]; then
  if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
    setup_say "no display (DISPLAY and WAYLAND_DISPLAY are unset). The game is built at $PWD/$program:" \
      "run ./play.sh in a desktop session to play it, or ./play.sh --unseen to start it under Xvfb, unseen."
    exit 1
  fi
  exec "$program"
fi

# Unseen, a box at start-up would wait for ever: what would bring one is told here.
if ! flock -n "$folder" true; then
  setup_say "彩判 already runs from $PWD/$folder; end it first."
  exit 1
fi
if [[ ! -f $folder/score.dat || ! -r $folder/score.dat ]]; then
  setup_say "$PWD/$folder/score.dat is not a file the game can read."
  exit 1
fi
private_runtime_folder
trap '[[ -n ${saihan_runtime_folder:-} ]] && rm -rf "$saihan_runtime_folder"' EXIT
setup_say "running the game unseen under Xvfb; Ctrl+C ends it."
status=0
xvfb-run -a "$program" || status=$?
exit "$status"
