#!/usr/bin/env bash
# Under wine, where the game finds its folder and keeps it, by the save loop
# that loads and saves as the game does: two installs sharing one table
# through a link, a game at the root of a drive, and a folder renamed during
# a game with another of its old name put in its place.
# Usage: held_folders.sh SAVE_LOOP_EXE
set -euo pipefail
loop=$1
runner=$(dirname "$0")/../../scripts/wine-run
work=$(mktemp -d)
pids=()
drive=
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  [[ -z $drive ]] || rm -f "$drive"
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  local log
  for log in "$work"/*.err; do
    [[ -s $log ]] && { echo "--- $log:" >&2; cat "$log" >&2; }
  done
  exit 1
}

table_of() {  # ROUND: the numbered table that the save loop saves
  local n code=abcdef
  (($1 % 2 == 0)) || code=
  for n in 0 1 2 3 4; do printf ' %d %s\r\n' $(($1 - n)) "$code"; done
}

# Starts the save loop talking on fifos, as NAME, for FOLDER ("-": its own)
# and ROUND; waits for its first line, up to 60 s, into `said`.
talker_in=
talker_out=
start_talker() {  # NAME EXE FOLDER ROUND
  mkfifo "$work/$1.in" "$work/$1.out"
  "$runner" --exec "$2" --talk "$3" "$4" <"$work/$1.in" >"$work/$1.out" 2>"$work/$1.err" &
  pids+=($!)
  exec {talker_in}>"$work/$1.in" {talker_out}<"$work/$1.out"
  read -r -t 60 said <&"$talker_out" || fail "$1: no first line from the save loop"
  said=${said%$'\r'}
}
# Tells the running talker to save; waits for its answer into `said`.
save_now() {
  echo save >&"$talker_in"
  read -r -t 60 said <&"$talker_out" || fail "no answer to the save"
  said=${said%$'\r'}
  exec {talker_in}>&- {talker_out}<&-
}

# --- Two installs, one table through a link ---------------------------------
# Each would write over the other's games; the second is refused as a second
# copy in the same folder is.
mkdir "$work/shared" "$work/a" "$work/b"
table_of 1 >"$work/shared/score.dat"
for install in a b; do
  cp "$loop" "$work/$install/save_loop.exe"
  ln -s ../shared/score.dat "$work/$install/score.dat"
done
start_talker first "$work/a/save_loop.exe" - 100
[[ $said == loaded ]] || fail "the first install did not load: $said"
second=$("$runner" "$work/b/save_loop.exe" --talk - 200 </dev/null 2>"$work/second.err" | tr -d '\r') || true
[[ $second == "error:このフォルダーの彩判はすでに起動しています。" ]] ||
  fail "the second install sharing the table was not refused: $second"
save_now
[[ $said == saved ]] || fail "the first install did not save: $said"
[[ "$(cat "$work/shared/score.dat")" == "$(table_of 100)" ]] || fail "the shared table is not the first's"
[[ -L $work/a/score.dat && -L $work/b/score.dat ]] || fail "a link to the shared table is a link no more"
echo "two installs sharing a table: the second refused, the first saved through its link"

# --- At the root of a drive ---------------------------------------------------
letter=
for candidate in e f g h i j k l m n o p q r s t u v w x y; do
  if [[ ! -e $WINEPREFIX/dosdevices/$candidate: ]]; then
    letter=$candidate
    break
  fi
done
[[ -n $letter ]] || fail "no free drive letter in $WINEPREFIX/dosdevices"
mkdir -p "$work/stick/elsewhere"
drive=$WINEPREFIX/dosdevices/$letter:
ln -s "$work/stick" "$drive"
cp "$loop" "$work/stick/save_loop.exe"
: >"$work/stick/score.dat"
# Started from another folder of that drive, as a shortcut may start it.
cd "$work/stick/elsewhere"
start_talker root "$letter:\\save_loop.exe" - 300
cd - >/dev/null
[[ $said == loaded ]] || fail "at the root of $letter: the save loop did not load: $said"
save_now
[[ $said == saved ]] || fail "at the root of $letter: the save loop did not save: $said"
[[ "$(cat "$work/stick/score.dat")" == "$(table_of 300)" ]] || fail "the table is not at the root of $letter:"
[[ $(ls -A "$work/stick" | sort | tr '\n' ' ') == "elsewhere save_loop.exe score.dat " ]] ||
  fail "left at the root of $letter: $(ls -A "$work/stick")"
echo "at the root of drive $letter: loaded and saved"

# --- A folder renamed during a game -------------------------------------------
# The save goes only where the table was read; a folder of the old name is
# another folder, whose table stays as it was.
mkdir "$work/game"
table_of 1 >"$work/game/score.dat"
start_talker renamed "$loop" "$("$runner" winepath -w "$work/game")" 400
[[ $said == loaded ]] || fail "the renamed folder's game did not load: $said"
mv "$work/game" "$work/game-moved"
mkdir "$work/game"
table_of 3 >"$work/game/score.dat"
save_now
[[ $said == error:* ]] || fail "a save into a folder that now names another was not refused: $said"
[[ "$(cat "$work/game/score.dat")" == "$(table_of 3)" ]] || fail "the new folder's table was written over"
[[ "$(cat "$work/game-moved/score.dat")" == "$(table_of 1)" ]] || fail "the moved folder's table changed"
echo "a folder renamed during a game: the save refused with \"${said#error:}\", both tables as they were"
