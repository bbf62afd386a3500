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

# What each step of a tick asks of the wineserver: the lines of wine's trace
# between the marks, a request and its reply each, less the mark's own.
WINEDEBUG=+server,+debugstr setarch -R wine "$work/tick_bench.exe" --requests </dev/null 2>"$work/requests.txt" >/dev/null
requests() {  # STEP: requests per tick
  awk -v step="$1" '/MARK / {if (in_step) total += lines / 2 - 1; in_step = index($0, "MARK " step "\"") > 0; lines = 0; next}
    / [a-z_]+\(/ {lines++} END {printf "%.1f", total / 12}' "$work/requests.txt"
}

# The same 1000 ms ticks on a busy machine: wine, its wineserver and
# stress-ng's two threads a core held to the last two cores.
cores="$(($(nproc) - 2)),$(($(nproc) - 1))"
wineserver -k 2>/dev/null || true
taskset -c "$cores" wineserver -p
stress-ng --cpu 4 --taskset "$cores" >/dev/null 2>&1 &
stress=$!
busy_ticks() {  # NAME ARGUMENT: one more run's worst tick and Timer2's handler times, into NAME.*
  taskset -c "$cores" setarch -R wine "$work/tick_bench.exe" "$2" </dev/null 2>/dev/null >"$work/run.txt"
  { series timer1_late_ms "$work/run.txt"; series timer2_late_ms "$work/run.txt"; } | sort -g | tail -n 1 >>"$work/$1.worst"
  series timer2_handler_ms "$work/run.txt" >>"$work/$1.handler"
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
exe_bytes=$(stat -c %s build-windows/app/win32/saihan.exe)
imports=$(x86_64-w64-mingw32-objdump -p build-windows/app/win32/saihan.exe | sed -n 's/.*DLL Name: //p' | sort | tr '\n' ' ')

echo "Measured $(date +%F) under $(wine --version), $(nproc) cores, Xvfb; $runs interleaved start-up pairs, $games games;"
echo "$loaded pairs of busy games, each worst tick (game; bare): $(paste -sd' ' "$work/game.worst"); $(paste -sd' ' "$work/bare.worst")."
echo
echo "| figure | median | max | floor | ratio | goal |"
echo "|---|---|---|---|---|---|"
awk -v g="$game_median" -v m="$game_max" -v f="$bare_median" -v r="$pair_median" \
  'BEGIN {printf "| start-up to the window shown (ms); ratio: median of the pairs | %.1f | %.1f | %.1f | %.3f | ≤ 1.05 × floor |\n", g, m, f, r}'
echo "| start-up, pooled over the pairs (sum ÷ sum); worst pair | | | | $pooled; $pair_max | ≤ 1.05 pooled |"
awk -v c="$cd_median" -v m="$cd_max" -v f="$floor_median" \
  'BEGIN {printf "| CPU during the countdown, wineserver included (%% of a core) | %.2f | %.2f | %.2f | %.2f | ≤ 1.0 × a Sleep(1) + PeekMessage loop |\n", c, m, f, c / f}'
awk -v c="$cd_median" -v f="$digits_median" \
  'BEGIN {printf "| the same, beside that loop showing the three digits | | | %.2f | %.2f | |\n", f, c / f}'
echo "| \`Timer1\` interval error (ms) | $t1_median | $t1_max | | | median ≤ 1, max ≤ 5 |"
echo "| \`Timer2\` interval error (ms) | $t2_median | $t2_max | | | median ≤ 1, max ≤ 5 |"
awk -v g="$late_median" -v m="$late_max" -v f="$bare_late_median" -v b="$bare_late_max" \
  'BEGIN {printf "| worst tick of a game, two busy cores (ms); floor: the bare timers | %.1f | %.1f | %.1f | max %.1f | max ≤ the bare max + 1 |\n", g, m, f, b}'
echo "| wineserver requests of a tick: \`Timer2\`'s handler; \`Timer1\`'s; the paint after | $(requests timer2); $(requests timer1); $(requests paint) | | | | |"
echo "| \`Timer2\`'s handler (ms) | $handler_median | $handler_max | | | |"
echo "| \`Timer2\`'s handler, two busy cores (ms) | $busy_handler_median | $busy_handler_max | | | |"
echo "| saihan.exe, stripped (bytes) | $exe_bytes | | | | < 1.5 MB |"
echo
echo "saihan.exe imports: $imports"
