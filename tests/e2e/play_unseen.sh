#!/usr/bin/env bash
# ./play.sh --unseen as a player meets it, in a copy of the scripts beside the
# given build of the game: Ctrl+C ends the game before its display, with no
# error, and both are gone; the game's own error is shown with its status;
# and a user who cannot install is told every package it needs in the first
# line.
# Usage: play_unseen.sh PROGRAM SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program=$(realpath "$1")
source_dir=$(realpath "$2")
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

tree=$work/tree
mkdir -p "$tree/scripts" "$tree/build-play/app/qt" "$work/bin" "$work/missing"
cp "$source_dir/play.sh" "$tree/"
cp "$source_dir/scripts/setup.sh" "$tree/scripts/"
cp "$program" "$tree/build-play/app/qt/saihan"
# The build is there already, and nothing is installed from here.
printf '#!/bin/sh\nexit 0\n' >"$work/bin/cmake"
for tool in apt-get sudo; do
  printf '#!/bin/sh\necho "play_unseen: %s was called" >&2\nexit 1\n' "$tool" >"$work/bin/$tool"
done
printf '#!/bin/sh\ncase " $* " in *" xvfb "*|*" xauth "*) exit 1 ;; esac\nexec /usr/bin/dpkg "$@"\n' >"$work/missing/dpkg"
chmod -R a+rX "$work"
chmod a+x "$work/bin/"* "$work/missing/dpkg"
export PATH=$work/bin:$PATH

play=
end_play() {
  [[ -n $play ]] && kill -TERM -- "-$play" 2>/dev/null || true
  cleanup
}
trap end_play EXIT

said() {
  echo "--- ./play.sh said:" >&2
  cat "$work/play.log" >&2
  fail "$@"
}

# Starts ./play.sh --unseen in a process group of its own: as a terminal's
# foreground job, or as a script's command in the background, which ignores
# SIGINT from its start. Sets `game` and the game's display.
start_unseen() {  # foreground|background
  local _
  if [[ $1 == foreground ]]; then
    set -m
    "$tree/play.sh" --unseen >"$work/play.log" 2>&1 </dev/null &
    set +m
  else
    setsid "$tree/play.sh" --unseen >"$work/play.log" 2>&1 </dev/null &
  fi
  play=$!
  game=
  for _ in $(seq 300); do
    game=$(pgrep -g "$play" -x saihan) && break
    kill -0 "$play" 2>/dev/null || said "./play.sh ended before the game started"
    sleep 0.1
  done
  [[ -n $game ]] || said "the game did not start within 30 s"
  eval "$(tr '\0' '\n' <"/proc/$game/environ" | sed -n 's/^\(DISPLAY\|XAUTHORITY\)=\(.*\)$/export \1="\2"/p')"
  window_of 彩判 "$game" >/dev/null || said "the game's window did not show on $DISPLAY within 30 s"
  xvfb=$(pgrep -f -- "-auth $XAUTHORITY") || said "no Xvfb runs with $XAUTHORITY"
}

# Waits for ./play.sh to end and checks its status and that its display went.
ends_with() {  # STATUS...
  local _ status=0 expected
  for _ in $(seq 300); do kill -0 "$play" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$play" 2>/dev/null && said "./play.sh still runs 30 s later"
  wait "$play" || status=$?
  play=
  for expected in "$@"; do
    [[ $status -eq $expected ]] && break
  done
  [[ $status -eq $expected ]] || said "./play.sh exited with $status, not $*"
  for _ in $(seq 100); do kill -0 "$xvfb" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$xvfb" 2>/dev/null && said "the Xvfb of $DISPLAY still runs 10 s later"
  [[ ! -e $(dirname "$XAUTHORITY") ]] || said "./play.sh left $(dirname "$XAUTHORITY") behind"
}

quiet() {
  grep -v '^setup: ' "$work/play.log" | grep . && said "./play.sh printed more than its own lines" || true
}

# Ctrl+C at the terminal: SIGINT to the whole foreground process group.
for start in foreground background; do
  start_unseen $start
  kill -INT -- "-$play"
  ends_with 130 0
  quiet
done

# A display that Qt cannot use: the game's own words and status.
status=0
QT_QPA_PLATFORM=none-such "$tree/play.sh" --unseen >"$work/play.log" 2>&1 </dev/null || status=$?
[[ $status -eq 1 ]] || said "./play.sh exited with $status, not the game's 1"
grep -q 'platform plugin "none-such"' "$work/play.log" || said "the game's own error was not shown"

# As a player who cannot install: the first line names xvfb and xauth too.
as_player=()
[[ $(id -u) -eq 0 ]] && as_player=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
"${as_player[@]}" env PATH="$work/missing:$PATH" "$tree/play.sh" --unseen >"$work/play.log" 2>&1 </dev/null &&
  said "./play.sh went on without xvfb"
[[ $(head -n 1 "$work/play.log") == "setup: missing packages: xvfb xauth" ]] ||
  said "the first line does not name the missing packages"
grep -qx 'apt-get update && apt-get install -y xvfb xauth' "$work/play.log" || said "no line for root installs them"
echo "play.sh --unseen: Ctrl+C, the game's error and the missing packages as a player"
