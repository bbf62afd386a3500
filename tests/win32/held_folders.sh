#!/usr/bin/env bash
# Under wine, where the game finds its folder and keeps it, by the save loop
# that loads and saves as the game does: two installs sharing one table
# through links of either kind, two that keep their tables in one folder, a
# game at the root of a drive, a folder renamed during a game with another of
# its old name put in its place, a score.dat that becomes a FIFO during a game,
# and a folder that takes new files but refuses their removal.
# Usage: held_folders.sh SAVE_LOOP_EXE
set -euo pipefail
loop=$1
runner=$(dirname "$0")/../../scripts/wine-run
work=$(mktemp -d)
pids=()
drive=
appended=
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  [[ -z $appended ]] || chattr -a "$appended" 2>/dev/null || true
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
}
# Lets the running talker end.
end_talker() {
  exec {talker_in}>&- {talker_out}<&-
}
# What a second install's save loop says at its start, into `second`.
start_second() {  # EXE
  second=$("$runner" "$1" --talk - 200 </dev/null 2>"$work/second.err" | tr -d '\r') || true
}
in_use="error:このフォルダーの彩判はすでに起動しています。"

# --- Two installs, one table ------------------------------------------------
# Each would write over the other's games; the second is refused as a second
# copy in the same folder is, before the first one's save and after it. Two
# tables in one folder are two tables.
# LAYOUT: how a/score.dat and b/score.dat reach their tables in $work/LAYOUT.
install_pair() {  # LAYOUT
  local base=$work/$1 install
  mkdir -p "$base/tables" "$base/a" "$base/b"
  for install in a b; do cp "$loop" "$base/$install/save_loop.exe"; done
  case $1 in
    link-to-one-table)
      table_of 1 >"$base/tables/score.dat"
      ln -s ../tables/score.dat "$base/a/score.dat"
      ln -s ../tables/score.dat "$base/b/score.dat" ;;
    hard-links)
      table_of 1 >"$base/a/score.dat"
      ln "$base/a/score.dat" "$base/b/score.dat" ;;
    links-to-two-names-of-one-file)
      table_of 1 >"$base/tables/one.dat"
      ln "$base/tables/one.dat" "$base/tables/two.dat"
      ln -s ../tables/one.dat "$base/a/score.dat"
      ln -s ../tables/two.dat "$base/b/score.dat" ;;
    two-tables-in-one-folder)
      table_of 1 >"$base/tables/mine.dat"
      table_of 1 >"$base/tables/yours.dat"
      ln -s ../tables/mine.dat "$base/a/score.dat"
      ln -s ../tables/yours.dat "$base/b/score.dat" ;;
  esac
}
for layout in link-to-one-table hard-links links-to-two-names-of-one-file; do
  install_pair "$layout"
  base=$work/$layout
  start_talker "$layout" "$base/a/save_loop.exe" - 100
  [[ $said == loaded ]] || fail "$layout: the first install did not load: $said"
  start_second "$base/b/save_loop.exe"
  [[ $second == "$in_use" ]] || fail "$layout: the second install sharing the table was not refused: $second"
  save_now
  [[ $said == saved ]] || fail "$layout: the first install did not save: $said"
  [[ "$(cat "$base/a/score.dat")" == "$(table_of 100)" ]] || fail "$layout: the shared table is not the first's"
  start_second "$base/b/save_loop.exe"
  [[ $second == "$in_use" ]] || fail "$layout: after the first one's save, the second was not refused: $second"
  end_talker
  wait "${pids[-1]}" || fail "$layout: the first install's save loop failed"
  start_second "$base/b/save_loop.exe"
  [[ ${second%%$'\n'*} == loaded ]] || fail "$layout: once the first has ended, the second did not load: $second"
  [[ ! -L $base/a/score.dat || -L $base/b/score.dat ]] || fail "$layout: a link to the shared table is a link no more"
  echo "$layout: the second install refused before and after the first one's save, and loads once it has ended"
done
install_pair two-tables-in-one-folder
base=$work/two-tables-in-one-folder
start_talker two-tables "$base/a/save_loop.exe" - 100
[[ $said == loaded ]] || fail "two tables in one folder: the first did not load: $said"
start_second "$base/b/save_loop.exe"
[[ ${second%%$'\n'*} == loaded ]] || fail "two tables in one folder: the second was refused: $second"
save_now
end_talker
[[ "$(cat "$base/tables/mine.dat")" == "$(table_of 100)" && "$(cat "$base/tables/yours.dat")" == "$(table_of 200)" ]] ||
  fail "two tables in one folder: the tables are not each their own"
echo "two tables in one folder behind two links: both installs run, and each saves its own"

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
end_talker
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
end_talker
[[ $said == error:* ]] || fail "a save into a folder that now names another was not refused: $said"
[[ "$(cat "$work/game/score.dat")" == "$(table_of 3)" ]] || fail "the new folder's table was written over"
[[ "$(cat "$work/game-moved/score.dat")" == "$(table_of 1)" ]] || fail "the moved folder's table changed"
echo "a folder renamed during a game: the save refused with \"${said#error:}\", both tables as they were"

# --- A score.dat that becomes a FIFO during a game ----------------------------
# The save refuses it without waiting for a writer, and leaves it as it is.
mkdir "$work/fifo"
table_of 1 >"$work/fifo/score.dat"
start_talker fifo "$loop" "$("$runner" winepath -w "$work/fifo")" 500
[[ $said == loaded ]] || fail "the FIFO's game did not load: $said"
rm "$work/fifo/score.dat"
mkfifo "$work/fifo/score.dat"
save_now
end_talker
[[ $said == "error:score.dat が通常のファイルではありません。" ]] || fail "a FIFO in place of score.dat was not refused: $said"
[[ -p $work/fifo/score.dat && $(ls -A "$work/fifo") == score.dat ]] ||
  fail "the FIFO is not left as it was: $(ls -lA "$work/fifo")"
echo "a score.dat swapped for a FIFO during a game: the save refused, the FIFO left alone"

# --- A folder that refuses removals -------------------------------------------
# Nothing of the claim's may be left where files can be made but not removed.
mkdir "$work/append-only"
cp "$loop" "$work/append-only/save_loop.exe"
table_of 1 >"$work/append-only/score.dat"
if [[ $(id -u) -ne 0 ]] || ! chattr +a "$work/append-only" 2>/dev/null; then
  echo "skipped a folder that refuses removals: chattr +a needs root and a file system that keeps the flag"
else
  appended=$work/append-only
  start_talker append-only "$appended/save_loop.exe" - 600
  save_now
  end_talker
  chattr -a "$appended"
  [[ $said == saved ]] || fail "the append-only folder's save: $said"
  [[ ! -e $appended/.score.dat.saihan.lock ]] || fail "the claim left a lock file in a folder that refuses removals"
  echo "a folder that refuses removals: nothing of the claim's left"
fi
