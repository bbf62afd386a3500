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
[[ -n $unseen ]] && packages+=(xvfb xauth)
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
server=$(mktemp -d)
xvfb_pid=
finish() {
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$server" ${saihan_runtime_folder:+"$saihan_runtime_folder"}
}
trap finish EXIT
# Ctrl+C ends the game, and these traps wait for it; then its display goes.
trap 'exit 130' INT
trap 'exit 129' HUP
trap 'exit 143' TERM

# One cookie for whichever display Xvfb takes, so that no one else connects.
: >"$server/Xauthority"
echo "ffff 0000  0000  0012 $(printf MIT-MAGIC-COOKIE-1 | od -An -tx1 | tr -d ' \n') 0010 $(mcookie)" |
  xauth -q -f "$server/Xauthority" nmerge -
# In a session of its own, out of Ctrl+C's reach: the display outlives the game.
# Not reset when the game goes, since a server in its reset may miss the end
# that this script sends it.
mkfifo "$server/display"
setsid Xvfb -displayfd 3 -auth "$server/Xauthority" -nolisten tcp -noreset -screen 0 1280x1024x24 \
  3>"$server/display" >"$server/xvfb.log" 2>&1 &
xvfb_pid=$!
display=
read -r display <"$server/display" || true
if [[ -z $display ]]; then
  cat "$server/xvfb.log" >&2
  setup_say "Xvfb did not start; it said what is above."
  exit 1
fi
setup_say "running the game unseen under Xvfb; Ctrl+C ends it."
status=0
# Ctrl+C ends it also where this script was started with SIGINT ignored, as a
# script's command in the background is.
DISPLAY=:$display XAUTHORITY=$server/Xauthority env --default-signal=INT "$program" || status=$?
exit "$status"
