#!/usr/bin/env bash
# Kills the Windows save loop with SIGKILL at random moments under wine, many
# times over: score.dat must always hold one whole table, the last one saved
# or an earlier one, never a mix, and never be missing. With "in-place",
# score.dat has a second name, so each table is written over the old one:
# then its first five lines must be one whole table.
# Usage: killed_saves.sh SAVE_LOOP_EXE KILLS [in-place]
set -euo pipefail
loop=$1
kills=$2
way=${3:-renamed}
runner=$(dirname "$0")/../../scripts/wine-run
work=$(mktemp -d)
pid=
trap 'if [[ -n $pid ]]; then kill -KILL "$pid" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cp "$loop" "$work/save_loop.exe"
folder=$("$runner" winepath -w "$work")

# The same check as the Linux killed saves': one whole table of one round.
check=--check
[[ $way == in-place ]] && check=--check-head
whole_table() {  # FILE
  "$runner" "$work/save_loop.exe" "$check" "$("$runner" winepath -w "$1")" >/dev/null
}
if [[ $way == in-place ]]; then
  "$runner" "$work/save_loop.exe" "$folder" 1000 1 >"$work/log" 2>&1 || fail "the first save failed: $(cat "$work/log")"
  ln "$work/score.dat" "$work/other-name.dat"
fi

RANDOM=20261220
strays=0
for kill in $(seq "$kills"); do
  # Wine becomes the Windows process itself, so this is the one to kill.
  "$runner" --exec "$work/save_loop.exe" "$folder" $((kill * 100000)) 2>"$work/log" &
  pid=$!
  sleep "0.$((300 + RANDOM % 700))"
  kill -0 "$pid" 2>/dev/null || fail "kill $kill: the save loop was not running: $(cat "$work/log")"
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
  sleep 0.2
  [[ -s $work/score.dat ]] || fail "kill $kill: score.dat is missing or empty"
  whole_table "$work/score.dat" || fail "kill $kill: score.dat is not one whole table: $(od -c "$work/score.dat" | head)"
  if [[ $way == in-place && $(stat -c %i "$work/score.dat") != $(stat -c %i "$work/other-name.dat") ]]; then
    fail "kill $kill: score.dat and its second name are two files now"
  fi
  for stray in "$work"/.score.dat.saihan-*.tmp; do
    [[ -e $stray ]] || continue
    strays=$((strays + 1))
    rm -f "$stray"
  done
done
echo "killed saves under wine ($way): $kills kills, score.dat whole after every one; $strays left a temporary file"
[[ $way != in-place || $strays -eq 0 ]] || fail "a save in place left $strays temporary files"
