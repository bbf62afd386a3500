#!/usr/bin/env bash
# Builds in Release and measures the game beside a bare-Qt floor; prints one
# table, goals beside the figures. Runs under the current X display, or starts
# a private Xvfb when there is none. BENCH_RUNS (start-up pairs, default 100)
# and BENCH_GAMES (whole games, default 3) set the sample sizes; one more game
# is played while stress-ng keeps twice as many threads as cores busy.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
install_missing "${saihan_packages[@]}" xvfb time stress-ng
build_preset default --target saihan_first_paint saihan_probe bench_floor score_file_bench >/dev/null

runs=${BENCH_RUNS:-100}
games=${BENCH_GAMES:-3}
work=$(mktemp -d)
xpid=
stress=
# Whatever failed: a process that has already ended is no error here.
trap 'for pid in $stress $xpid; do kill "$pid" 2>/dev/null || true; done; rm -rf "$work"' EXIT
if [[ -z ${DISPLAY:-} ]]; then
  mkfifo "$work/displayfd"
  # -noreset: a server that resets as its last client leaves drops a program
  # that is connecting at that moment.
  Xvfb -displayfd 3 -noreset -screen 0 640x480x24 -nolisten tcp 3>"$work/displayfd" >"$work/xvfb.log" 2>&1 &
  xpid=$!
  read -r display <"$work/displayfd" || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=:$display
fi
export QT_QPA_PLATFORM=xcb
# Without a session bus Qt would fork dbus-launch on either side.
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent

# The probe runs from a folder of its own, with an empty score file.
cp build/bench/saihan_first_paint build/bench/saihan_probe build/bench/bench_floor "$work/"
: >"$work/score.dat"

stats() {  # prints "median max" of the numbers on stdin
  sort -g | awk '{a[NR]=$1} END {if (NR == 0) {print "- -"; exit} printf "%.3f %.3f\n", a[int((NR+1)/2)], a[NR]}'
}
series() {  # NAME FILE: the numbers of the line NAME in FILE, one a line
  grep "^$1 " "$2" | cut -d' ' -f2- | tr ' ' '\n'
}

# Each line: program, wall ms, CPU ms, peak RSS at first paint, whole-process peak RSS (KiB).
echo "measuring start-up ($runs interleaved pairs)..." >&2
: >"$work/startup"
for _ in $(seq "$runs"); do
  for program in saihan_first_paint bench_floor; do
    start=$EPOCHREALTIME
    /usr/bin/time -f "%M" -o "$work/time" "$work/$program" >"$work/out" 2>/dev/null
    end=$EPOCHREALTIME
    awk -v p="$program" -v s="$start" -v e="$end" -v peak="$(cat "$work/time")" \
      '$1 == "rss_kb" {rss = $2} $1 == "cpu_ms" {cpu = $2}
       END {printf "%s %.3f %s %s %s\n", p, (e - s) * 1000, cpu, rss, peak}' "$work/out" >>"$work/startup"
  done
done

echo "playing $games whole games with no input (about 35 s each)..." >&2
: >"$work/games"
for _ in $(seq "$games"); do
  "$work/saihan_probe" game 2>/dev/null >>"$work/games"
  "$work/bench_floor" sleep-loop >>"$work/games"
done

echo "playing a game while every core is busy..." >&2
stress-ng --cpu "$(($(nproc) * 2))" --timeout 45s >/dev/null 2>&1 &
stress=$!
sleep 1
"$work/saihan_probe" game 2>/dev/null >"$work/loaded"
kill "$stress" 2>/dev/null || true
wait "$stress" 2>/dev/null || true
stress=

echo "answering questions with synthetic clicks..." >&2
"$work/saihan_probe" clicks 300 2>/dev/null >"$work/clicks"

echo "loading and saving the score file..." >&2
build/bench/score_file_bench 1000 >"$work/scorefile"

column() {  # PROGRAM N: column N of the start-up lines of PROGRAM
  awk -v p="$1" -v n="$2" '$1 == p {print $n}' "$work/startup"
}
read -r start_med start_max < <(column saihan_first_paint 2 | stats)
read -r floor_med _ < <(column bench_floor 2 | stats)
read -r cpu_med cpu_max < <(column saihan_first_paint 3 | stats)
read -r fcpu_med _ < <(column bench_floor 3 | stats)
read -r rss_med rss_max < <(column saihan_first_paint 4 | stats)
read -r frss_med _ < <(column bench_floor 4 | stats)
read -r peak_med peak_max < <(column saihan_first_paint 5 | stats)
read -r fpeak_med _ < <(column bench_floor 5 | stats)
read -r lt1_med lt1_max < <(series timer1_error_ms "$work/loaded" | stats)
read -r lt2_med lt2_max < <(series timer2_error_ms "$work/loaded" | stats)
read -r cd_med cd_max < <(series countdown_cpu_percent "$work/games" | stats)
read -r sleep_med _ < <(series sleep_loop_cpu_percent "$work/games" | stats)
read -r gc_med gc_max < <(series game_cpu_percent "$work/games" | stats)
read -r t1_med t1_max < <(series timer1_error_ms "$work/games" | stats)
read -r t2_med t2_max < <(series timer2_error_ms "$work/games" | stats)
read -r len_med len_max < <(series game_length_ms "$work/games" | stats)
len_min=$(series game_length_ms "$work/games" | sort -g | head -n 1)
read -r click_med click_max < <(series click_to_paint_ms "$work/clicks" | stats)
clicks=$(series click_to_paint_ms "$work/clicks" | wc -l)
read -r file_med file_max < <(series load_save_ms "$work/scorefile" | stats)

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
verdict() { awk "BEGIN {exit !($1)}" && echo ok || echo MISSED; }

printf '\n%-44s %12s %12s %12s %7s  %-22s %s\n' figure median max floor ratio goal ""
row() { printf '%-44s %12s %12s %12s %7s  %-22s %s\n' "$@"; }
row "start-up to first paint and exit, wall (ms)" "$start_med" "$start_max" "$floor_med" "$(ratio "$start_med" "$floor_med")" "<= 1.10 x floor" \
  "$(verdict "$start_med <= 1.10 * $floor_med")"
row "start-up to first paint and exit, CPU (ms)" "$cpu_med" "$cpu_max" "$fcpu_med" "$(ratio "$cpu_med" "$fcpu_med")" "<= 1.10 x floor" \
  "$(verdict "$cpu_med <= 1.10 * $fcpu_med")"
row "resident memory at first paint (KiB)" "$rss_med" "$rss_max" "$frss_med" "$(ratio "$rss_med" "$frss_med")" "<= 1.10 x floor" \
  "$(verdict "$rss_med <= 1.10 * $frss_med")"
row "whole-process peak memory (KiB)" "$peak_med" "$peak_max" "$fpeak_med" "$(ratio "$peak_med" "$fpeak_med")" "<= 1.10 x floor" \
  "$(verdict "$peak_med <= 1.10 * $fpeak_med")"
row "CPU during the countdown (% of a core)" "$cd_med" "$cd_max" "$sleep_med" "$(ratio "$cd_med" "$sleep_med")" "ratio to the floor" ""
row "CPU over a game, no input (% of a core)" "$gc_med" "$gc_max" "" "" "<= 0.5 %" "$(verdict "$gc_max <= 0.5")"
row "Timer1 interval error (ms)" "$t1_med" "$t1_max" "" "" "median <= 1, max <= 5" "$(verdict "$t1_med <= 1 && $t1_max <= 5")"
row "Timer2 interval error (ms)" "$t2_med" "$t2_max" "" "" "median <= 1, max <= 5" "$(verdict "$t2_med <= 1 && $t2_max <= 5")"
row "Timer1 error, all cores busy (ms)" "$lt1_med" "$lt1_max" "" "" "max <= 10" "$(verdict "$lt1_max <= 10")"
row "Timer2 error, all cores busy (ms)" "$lt2_med" "$lt2_max" "" "" "max <= 10" "$(verdict "$lt2_max <= 10")"
row "first question to last tick (ms), min $len_min" "$len_med" "$len_max" "" "" "31000 +- 10" \
  "$(verdict "$len_min >= 30990 && $len_max <= 31010")"
row "click to word painted (ms, $clicks clicks)" "$click_med" "$click_max" "" "" "median <= 2" "$(verdict "$click_med <= 2")"
row "Load + Save of a full score file (ms)" "$file_med" "$file_max" "" "" "median <= 1" "$(verdict "$file_med <= 1")"
echo
echo "$(nproc) cores; $runs start-up pairs, $games games and one under load, 1000 score-file repetitions"
echo "floors: a bare Qt window with the same menu and widgets; for the countdown, a bare loop of 1 ms sleeps"
