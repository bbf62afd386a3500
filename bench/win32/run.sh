#!/usr/bin/env bash
# Cross-builds the Windows program and measures it under wine in a private
# Xvfb, beside a bare Win32 program with the same controls and manifest;
# prints one table, goals beside the figures. Start-up is compared pair by
# pair, each start of the game beside a start of the bare program just
# before or after it, in turns, so that a slow minute of the machine slows
# both and neither always goes first. Then the game's ticks and a bare
# program's beside them, in turns, with wine held to two cores that stress-ng
# keeps busy. BENCH_RUNS (start-up pairs, default 20), BENCH_GAMES (whole
# games, default 2) and BENCH_LOADED (pairs of busy games, default 3) set the
# sample sizes.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/setup.sh
source scripts/wine-prefix.sh
install_missing "${saihan_packages[@]}" xvfb xdotool stress-ng --no-recommends "${saihan_windows_packages[@]}"
build_preset windows --target saihan bare_window tick_bench >/dev/null
runs=${BENCH_RUNS:-20}
games=${BENCH_GAMES:-2}
loaded=${BENCH_LOADED:-3}
work=$(mktemp -d)
wine_display_pid=
stress=
# Whatever failed: a process that has already ended is no error here.
trap 'wineserver -k 2>/dev/null || true; kill $stress $wine_display_pid 2>/dev/null || true; rm -rf "$work"' EXIT
wine_display
wine_prefix "$PWD/build-windows/wine"
export LC_ALL=C.UTF-8

cp build-windows/app/win32/saihan.exe build-windows/bench/win32/bare_window.exe \
  build-windows/bench/win32/tick_bench.exe "$work/"
: >"$work/score.dat"

stats() {  # prints "median max" of the numbers on stdin
  sort -g | awk '{a[NR]=$1} END {if (NR == 0) {print "- -"; exit} printf "%.3f %.3f\n", a[int((NR+1)/2)], a[NR]}'
}
now_ms() { echo $(($(date +%s%N) / 1000)) | awk '{printf "%.1f", $1 / 1000}'; }

# Milliseconds from the start of `wine PROGRAM` to its window TITLE shown.
# Wine runs with its addresses fixed, as in the tests (scripts/wine-run says
# why); setarch becomes wine, so pid is the Windows program's.
start_up() {  # PROGRAM TITLE
  local start pid
  start=$(date +%s%N)
  setarch -R wine "$work/$1" >/dev/null 2>"$work/start.log" </dev/null &
  pid=$!
  until xdotool search --onlyvisible --name "^$2\$" >/dev/null 2>&1; do
    if ! kill -0 "$pid" 2>/dev/null || (($(date +%s%N) - start > 30000000000)); then
      kill "$pid" 2>/dev/null || true
      echo "$1 showed no window titled $2 (it ended, or 30 s passed): $(cat "$work/start.log")" >&2
      return 1
    fi
    sleep 0.002
  done
  echo $((($(date +%s%N) - start) / 1000)) | awk '{printf "%.1f\n", $1 / 1000}'
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  sleep 0.2
}

start_up saihan.exe 彩判 >/dev/null  # the first start fills the caches
for run in $(seq "$runs"); do
  if ((run % 2)); then
    game_ms=$(start_up saihan.exe 彩判)
    bare_ms=$(start_up bare_window.exe bare)
  else
    bare_ms=$(start_up bare_window.exe bare)
    game_ms=$(start_up saihan.exe 彩判)
  fi
  echo "$game_ms" >>"$work/saihan.ms"
  echo "$bare_ms" >>"$work/bare.ms"
  awk -v g="$game_ms" -v b="$bare_ms" 'BEGIN {printf "%.4f\n", g / b}' >>"$work/ratios"
done

# The wineserver of this prefix, whose CPU the countdown's figure includes.
for pid in $(pgrep -x 'wineserver(64)?'); do
  tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && export SAIHAN_WINESERVER_PID=$pid
done
for _ in $(seq "$games"); do
  setarch -R wine "$work/tick_bench.exe" </dev/null 2>/dev/null >>"$work/ticks.txt"
done
series() { grep "^$1 " "${2:-$work/ticks.txt}" | cut -d' ' -f2- | tr ' ' '\n'; }

# What each step of a tick asks of the wineserver: the lines of its trace
# between the marks, a request and its reply each, less the mark's own. The
# wineserver writes that trace where it was started, so this run starts one.
wineserver -k 2>/dev/null || true
WINEDEBUG=+server,+debugstr setarch -R wine "$work/tick_bench.exe" --requests </dev/null 2>"$work/requests.txt" >/dev/null
wineserver -k 2>/dev/null || true
requests() {  # STEP: requests per tick
  awk -v step="$1" '/MARK / {if (in_step) total += lines / 2 - 1; in_step = index($0, "MARK " step "\"") > 0; lines = 0; next}
    / [a-z_]+\(/ {lines++} END {printf "%.1f", total / 12}' "$work/requests.txt"
}

# The same 1000 ms ticks on a busy machine: wine, its wineserver and
# stress-ng's two threads a core held to the last two cores.
cores="$(($(nproc) - 2)),$(($(nproc) - 1))"
taskset -c "$cores" wineserver -p
stress-ng --cpu 4 --taskset "$cores" >/dev/null 2>&1 &
stress=$!
busy_ticks() {  # NAME ARGUMENT: one more run's worst tick and Timer2's handler times, into NAME.*
  taskset -c "$cores" setarch -R wine "$work/tick_bench.exe" "$2" </dev/null 2>/dev/null >"$work/run.txt"
  { series timer1_late_ms "$work/run.txt"; series timer2_late_ms "$work/run.txt"; } | sort -g | tail -n 1 >>"$work/$1.worst"
  series timer2_handler_ms "$work/run.txt" >>"$work/$1.handler"
  series timer1_behind_ms "$work/run.txt" >>"$work/$1.behind"
}
for run in $(seq "$loaded"); do
  if ((run % 2)); then
    busy_ticks game --ticks
    busy_ticks bare --bare-ticks
  else
    busy_ticks bare --bare-ticks
    busy_ticks game --ticks
  fi
done
kill "$stress" 2>/dev/null || true
wait "$stress" 2>/dev/null || true
stress=

read -r game_median game_max < <(stats <"$work/saihan.ms")
read -r bare_median _ < <(stats <"$work/bare.ms")
read -r pair_median pair_max < <(stats <"$work/ratios")
pooled=$(paste "$work/saihan.ms" "$work/bare.ms" | awk '{g += $1; b += $2} END {printf "%.3f", g / b}')
read -r cd_median cd_max < <(series countdown_cpu_percent | stats)
read -r floor_median _ < <(series floor_cpu_percent | stats)
read -r digits_median _ < <(series digits_cpu_percent | stats)
read -r t1_median t1_max < <(series timer1_error_ms | stats)
read -r t2_median t2_max < <(series timer2_error_ms | stats)
read -r late_median late_max < <(stats <"$work/game.worst")
read -r bare_late_median bare_late_max < <(stats <"$work/bare.worst")
read -r handler_median handler_max < <(series timer2_handler_ms | stats)
read -r busy_handler_median busy_handler_max < <(stats <"$work/game.handler")
read -r behind_median behind_max < <(stats <"$work/game.behind")
read -r bare_behind_median bare_behind_max < <(stats <"$work/bare.behind")
exe_bytes=$(stat -c %s build-windows/app/win32/saihan.exe)
imports=$(x86_64-w64-mingw32-objdump -p build-windows/app/win32/saihan.exe | sed -n 's/.*DLL Name: //p' | sort | tr '\n' ' ')

echo "Measured $(date +%F) under $(wine --version), $(nproc) cores, Xvfb; $runs interleaved start-up pairs, $games games;"
echo "$loaded pairs of busy games, each worst tick (game; bare): $(paste -sd' ' "$work/game.worst"); $(paste -sd' ' "$work/bare.worst")."
echo
# Each row with a goal says whether this run met it.
row() {  # FIGURE MEDIAN MAX FLOOR RATIO [GOAL TEST]: TEST, in awk, of m (median), x (max) and r (ratio)
  local verdict=
  if [[ -n ${7:-} ]]; then
    verdict=$(awk -v m="$2" -v x="$3" -v r="$5" "BEGIN {print ($7) ? \"met\" : \"missed\"}")
  fi
  echo "| $1 | $2 | $3 | $4 | $5 | ${6:-} | $verdict |"
}
round() { awk -v v="$1" -v d="$2" 'BEGIN {printf "%.*f", d, v}'; }
echo "| figure | median | max | floor | ratio | goal | |"
echo "|---|---|---|---|---|---|---|"
row "start-up to the window shown (ms); ratio: median of the pairs" "$(round "$game_median" 1)" "$(round "$game_max" 1)" \
  "$(round "$bare_median" 1)" "$(round "$pair_median" 2)" "≤ 1.05 × floor" "r <= 1.05"
row "start-up, pooled over the pairs (sum ÷ sum); worst pair" "" "$(round "$pair_max" 2)" "" "$(round "$pooled" 2)" \
  "≤ 1.05 pooled" "r <= 1.05"
row "CPU during the countdown, wineserver included (% of a core)" "$(round "$cd_median" 2)" "$(round "$cd_max" 2)" \
  "$(round "$floor_median" 2)" "$(round "$(awk -v c="$cd_median" -v f="$floor_median" 'BEGIN {print c / f}')" 2)" \
  "≤ 1.0 × a \`Sleep(1)\` + \`PeekMessage\` loop" "r <= 1.0"
row "the same, beside that loop showing the three digits" "" "" "$(round "$digits_median" 2)" \
  "$(round "$(awk -v c="$cd_median" -v f="$digits_median" 'BEGIN {print c / f}')" 2)" ""
row "\`Timer1\` interval error (ms)" "$t1_median" "$t1_max" "" "" "median ≤ 1, max ≤ 5" "m <= 1 && x <= 5"
row "\`Timer2\` interval error (ms)" "$t2_median" "$t2_max" "" "" "median ≤ 1, max ≤ 5" "m <= 1 && x <= 5"
row "worst tick of a game, two busy cores (ms); floor: the bare program's" "$(round "$late_median" 1)" \
  "$(round "$late_max" 1)" "$(round "$bare_late_median" 1); max $(round "$bare_late_max" 1)" "" \
  "max ≤ the floor's max + 1" "x <= $bare_late_max + 1"
row "\`Timer1\` behind \`Timer2\`, due together, two busy cores (ms); floor: the bare program's" \
  "$(round "$behind_median" 2)" "$(round "$behind_max" 2)" "$(round "$bare_behind_median" 2); max $(round "$bare_behind_max" 2)" \
  "" "max ≤ 1" "x <= 1"
row "wineserver requests of a tick: \`Timer2\`'s handler; \`Timer1\`'s; the paint after" \
  "$(requests timer2); $(requests timer1); $(requests paint)" "" "" "" ""
row "\`Timer2\`'s handler (ms)" "$handler_median" "$handler_max" "" "" ""
row "\`Timer2\`'s handler, two busy cores (ms)" "$busy_handler_median" "$busy_handler_max" "" "" ""
row "saihan.exe, stripped (bytes)" "$exe_bytes" "" "" "" "< 1.5 MB" "m < 1500000"
echo
echo "saihan.exe imports: $imports"
