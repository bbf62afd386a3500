#!/usr/bin/env bash
# Kills the Windows save loop with SIGKILL at random moments under wine, many
# times over: score.dat must always hold one whole table, the last one saved
# or an earlier one, never a mix, and never be missing.
# Usage: killed_saves.sh SAVE_LOOP_EXE KILLS
set -euo pipefail
loop=$1
kills=$2
runner=$(dirname "$0")/../../scripts/wine-run
work=$(mktemp -d)
pid=
trap 'if [[ -n $pid ]]; then kill -KILL "$pid" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cp "$loop" "$work/save_loop.exe"
folder=$("$runner" winepath -w "$work")

# The same check as the Linux killed saves': one whole table of one round.
whole_table() {  # FILE
  "$runner" "$work/save_loop.exe" --check "$("$runner" winepath -w "$1")" >/dev/null
}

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
  for stray in "$work"/.score.dat.saihan-*.tmp; do
    [[ -e $stray ]] || continue
    strays=$((strays + 1))
    rm -f "$stray"
  done
done
echo "killed saves under wine: $kills kills, score.dat whole after every one; $strays left a temporary file"
