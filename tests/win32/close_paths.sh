#!/usr/bin/env bash
# Closes the real saihan.exe under wine in each state of a game: by WM_CLOSE
# posted to its main window, as a task bar's or a task manager's close does;
# by Alt+F4, the system menu's close, with real X keys; and by a real click
# on the caption's close box. Each time the program must end with status 0,
# leave its score file whole (the old table, or the one its finished game
# saved), and leave its folder free: a second start there shows the main
# window, not the box that refuses a second copy.
# Usage: close_paths.sh SAIHAN_EXE GAME_WINDOW_EXE  (in the prefix of WINEPREFIX)
set -euo pipefail
program=$1
game_window_exe=$2
export SAIHAN_GAME_WINDOW=$game_window_exe # which also reads a box's words
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/lib.sh"
declare -A game_of window_of_case folder_of
# Ends the games still running, each unset from game_of once waited for,
# then the rest.
end_all() {
  local pid
  for pid in "${game_of[@]}"; do end_process "$pid"; done
  cleanup
}
trap end_all EXIT
use_wine_display 1024x768

old_table=$work/old-table
printf ' 9 hnyeee\r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n' >"$old_table"

# Started once: each close is then posted the moment it is asked for.
coproc game_window { exec "${wine[@]}" "$game_window_exe" 2>>"$work/game_window.log"; }
pids+=("$game_window_PID")

ask() {  # CASE COMMAND: prints the reply of game_window.exe about CASE's main window
  local reply
  [[ -n ${game_window[1]:-} ]] || fail "game_window.exe has ended: $(cat "$work/game_window.log")"
  echo "$2 Z:${folder_of[$1]}/saihan.exe" >&"${game_window[1]}"
  read -r -t 30 reply <&"${game_window[0]}" || fail "$1: game_window.exe did not answer: $(cat "$work/game_window.log")"
  echo "${reply%$'\r'}"
}

post_close() {  # CASE
  local reply
  reply=$(ask "$1" close)
  [[ $reply == posted ]] || fail "$1: WM_CLOSE found no main window to go to ($reply)"
}

# Keys go to the active window. A window shown over the others is; one left
# on top when another closes is not until it is clicked, as on Windows
# without a window manager. The click goes to the word, which takes none.
activate() {  # CASE
  local _ wid=${window_of_case[$1]}
  [[ $(ask "$1" active) == active ]] && return 0
  client_origin "$wid"
  xdo mousemove --window "$wid" $((left + WORD_LEFT + 4)) $((top + WORD_TOP + 4)) click 1
  for _ in $(seq 50); do
    [[ $(ask "$1" active) == active ]] && return 0
    no_unasked_box
    sleep 0.1
  done
  fail "$1: its main window did not become active"
}

# Whether the word shows a countdown digit: black, where a question's word
# has an ink. Read from the screen, so only for a window on top.
shows_countdown() {  # WINDOW
  client_origin "$1"
  import -window "$1" -crop "${WORD_WIDTH}x${WORD_HEIGHT}+$((left + WORD_LEFT))+$((top + WORD_TOP))" +repage \
    "$work/word.png"
  convert "$work/word.png" -unique-colors txt:- 2>/dev/null | grep -qi '#000000'
}

# Each case has a folder of its own, and its program starts there on the old
# table; the second start finds what the first one left. Prints the title
# of the window it shows: the main window's, or the error box's.
start_in() {  # CASE
  local folder=$work/${1//[^A-Za-z0-9]/-} _ title
  if [[ ! -d $folder ]]; then
    mkdir "$folder"
    cp "$program" "$folder/saihan.exe"
    cp "$old_table" "$folder/score.dat"
  fi
  folder_of[$1]=$folder
  "${wine[@]}" "$folder/saihan.exe" >>"$work/game.log" 2>&1 </dev/null &
  game_of[$1]=$!
  for _ in $(seq 300); do
    for title in 彩判 エラー; do
      window_of_case[$1]=$(xdo search --all --onlyvisible --pid "${game_of[$1]}" --name "^$title\$" 2>/dev/null |
        tail -n 1) || true
      [[ -n ${window_of_case[$1]} ]] && return 0
    done
    kill -0 "${game_of[$1]}" 2>/dev/null || fail "$1: saihan.exe ended before it showed a window"
    no_unasked_box
    sleep 0.1
  done
  fail "$1: no window shown"
}

# Starts CASE's program, which must show its main window.
start_first() {  # CASE
  start_in "$1"
  [[ $(xdo getwindowname "${window_of_case[$1]}") == 彩判 ]] || fail "$1: the first start was refused"
}

start_game() {  # CASE
  local _
  activate "$1"
  press "${window_of_case[$1]}" alt+f s
  for _ in $(seq 50); do
    shows_countdown "${window_of_case[$1]}" && return 0
    no_unasked_box
    sleep 0.1
  done
  fail "$1: ゲーム開始 showed no countdown"
}

wait_for_play() {  # CASE
  local _
  client_origin "${window_of_case[$1]}"
  for _ in $(seq 100); do
    [[ -n $(ink_of "${window_of_case[$1]}" "$left" "$top") ]] && return 0
    no_unasked_box
    sleep 0.1
  done
  fail "$1: no question after the countdown"
}

wait_for_save() {  # CASE
  local _
  for _ in $(seq 600); do
    cmp -s "${folder_of[$1]}/score.dat" "$old_table" || return 0
    no_unasked_box
    sleep 0.1
  done
  fail "$1: the game saved no table within 60 s"
}

close_by() {  # CASE METHOD
  case $2 in
    WM_CLOSE) post_close "$1" ;;
    Alt+F4)
      activate "$1"
      press_closing "${window_of_case[$1]}" alt+F4
      ;;
    "close box")
      # The caption's last button, at the window's top right inside its frame.
      client_origin "${window_of_case[$1]}"
      xdo mousemove --window "${window_of_case[$1]}" $((WIDTH - left - 10)) $((left + 8)) click 1
      ;;
  esac
}

# Ends CASE's program by METHOD and checks how it ended and what it left.
closes_cleanly() {  # CASE METHOD SAVED
  local folder=${folder_of[$1]} shown=gone lines
  close_by "$1" "$2"
  gpid=${game_of[$1]}
  if ! ended_within 10 0; then
    xdo search --all --onlyvisible --pid "$gpid" >/dev/null 2>&1 && shown=shown
    fail "$1: saihan.exe did not end with status 0 within 10 s of $2 (its windows: $shown)"
  fi
  unset "game_of[$1]"
  if [[ $3 == saved ]]; then
    check_five_lines "$folder/score.dat"
    mapfile -t lines < <(tr -d '\r' <"$folder/score.dat")
    [[ ${lines[0]} == " 9 hnyeee" && ${lines[1]} =~ ^\ 0\ [a-z]{6}$ && ${lines[2]} == " 0 " && ${lines[3]} == " 0 " &&
      ${lines[4]} == " 0 " ]] ||
      fail "$1: not the table the game saved: $(cat -A "$folder/score.dat")"
  else
    cmp -s "$folder/score.dat" "$old_table" || fail "$1: the old table changed: $(cat -A "$folder/score.dat")"
  fi
  [[ ! -e $folder/.score.dat.saihan.lock ]] || fail "$1: the folder's lock file is left behind"
}

# A second start in CASE's folder is not refused as a second copy.
starts_again() {  # CASE
  start_in "$1"
  [[ $(xdo getwindowname "${window_of_case[$1]}") == 彩判 ]] ||
    fail "$1: the next start was refused as a second copy"
  post_close "$1"
  gpid=${game_of[$1]}
  ended_within 10 0 || fail "$1: the next start did not end with status 0 on WM_CLOSE"
  unset "game_of[$1]"
}

# Each case: the state it is closed in, and how. The states after a game
# wait for its 31 s, so those games play on while the others run. Their
# windows show in one place, each over the one started before it: they are
# started in this order and closed in the other, so that each is on top
# when it is clicked and given keys.
later=("over|WM_CLOSE" "over|Alt+F4" "over|close box" "HighScore open|WM_CLOSE")
now=()
for state in idle countdown play; do
  for method in WM_CLOSE Alt+F4 "close box"; do now+=("$state|$method"); done
done

for exit_path in "${later[@]}"; do
  start_first "$exit_path"
  start_game "$exit_path"
done

for exit_path in "${now[@]}"; do
  IFS='|' read -r state method <<<"$exit_path"
  start_first "$exit_path"
  case $state in
    countdown) start_game "$exit_path" ;;
    play) start_game "$exit_path" && wait_for_play "$exit_path" ;;
  esac
  closes_cleanly "$exit_path" "$method" old
  starts_again "$exit_path"
  echo "closed by $method when $state: status 0"
done

for ((n = ${#later[@]} - 1; n >= 0; n--)); do
  exit_path=${later[n]}
  IFS='|' read -r state method <<<"$exit_path"
  wait_for_save "$exit_path"
  if [[ $state == "HighScore open" ]]; then
    activate "$exit_path"
    press "${window_of_case[$exit_path]}" alt+f Down Return
    window_of HighScore "${game_of[$exit_path]}" >/dev/null || fail "$exit_path: HighScore did not open"
  fi
  closes_cleanly "$exit_path" "$method" saved
  starts_again "$exit_path"
  echo "closed by $method when $state: status 0"
done
echo "closing under wine: passed"
