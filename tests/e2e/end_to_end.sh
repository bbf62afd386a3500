#!/usr/bin/env bash
# Plays one whole game of the real program in a private X server with real
# X input, then checks the score file; then starts it without a score file.
# Usage: end_to_end.sh PROGRAM ARTEFACT_DIR
set -euo pipefail
program=$1
artefacts=$2
mkdir -p "$artefacts"
source "$(dirname "$0")/lib.sh"

start_xvfb 640x480
export DISPLAY=:$xvfb_display
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

# Opens the File menu of WINDOW by Alt+F and prints the open menu: the other
# shown window of the program's class.
open_menu() {  # WINDOW
  local _ menu
  press "$1" alt+f
  for _ in $(seq 50); do
    menu=$(xdo search --all --onlyvisible --classname '^saihan$' 2>/dev/null | grep -vx "$1" | tail -n 1) || true
    [[ -n $menu ]] && { sleep 0.2; echo "$menu"; return 0; }
    no_unasked_box
    sleep 0.1
  done
  return 1
}

choose_from_menu() {  # WINDOW KEYS...
  open_menu "$1" >/dev/null || fail "Alt+F opened no menu"
  xdo key "${@:2}" || fail "xdotool could not press ${*:2}"
}

# --- A whole game -----------------------------------------------------------
start_fresh_game "$program"
wid=$(window_of 彩判 "$gpid") || fail "no main window: $(cat "$work/game.log")"
height=$(xwininfo -id "$wid" | sed -n 's/.*Height: //p')
check_frame "$wid" "the main window" 8 16

# A second copy in the same folder is refused while the first one runs, and
# so is a second install whose score.dat is a hard link of the first one's.
mkdir "$work/linked"
cp "$program" "$work/linked/saihan"
ln "$game/score.dat" "$work/linked/score.dat"
second_copy_is_refused "in the same folder" "" "${probed[@]}" "$game/saihan"
second_copy_is_refused "on a hard link of the table" "" "${probed[@]}" "$work/linked/saihan"

menubar=$((height - CLIENT_HEIGHT))
# HighScore, the item in the middle of the menu, has no access letter: it is
# clicked. It lists the table as read; OK by the keyboard closes it.
menu=$(open_menu "$wid") || fail "Alt+F opened no menu"
eval "$(xdo getwindowgeometry --shell "$menu")"
xdo mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
list=$(window_of HighScore "$gpid") || fail "HighScore did not open its window"
check_frame "$list" "the HighScore window" 0 24
sleep 0.3
import -window "$list" "$artefacts/highscore.png"
press "$list" space
window_gone HighScore "$gpid" || fail "OK did not close HighScore"

choose_from_menu "$wid" s
sleep 3
no_unasked_box

right=$(answer_by_ink "$wid" 0 "$menubar" 6)
[[ $right -ge 3 ]] || fail "could not read the word's ink ($right answers)"
import -window "$wid" "$artefacts/saihan.png"

wait_for_file "$game/score.dat" 40 || fail "score.dat not written after the game"
sleep 0.5
no_unasked_box
score=$(check_one_score "$game/score.dat" 0)
echo "game scored $score with $right right answers"

choose_from_menu "$wid" x
ended_within 5 0 || fail "終了(&X) did not end the program cleanly"

# --- Started without a standard error, or through the dynamic loader --------
# With no standard error the display's socket would take its number and Qt's
# warnings would be written into it. Through ld.so the program still finds
# its own folder, not the loader's.
loader=$(readelf -l "$program" | sed -n 's/.*interpreter: \(.*\)]$/\1/p')
for start in "without a standard error" "through $loader"; do
  case $start in
    without*) (unset XDG_RUNTIME_DIR; exec "${probed[@]}" "$game/saihan" 2>&-) & ;;
    *) "${probed[@]}" "$loader" "$game/saihan" 2>>"$work/game.log" & ;;
  esac
  gpid=$!
  wid=$(window_of 彩判 "$gpid") || fail "started $start: no main window"
  choose_from_menu "$wid" x
  ended_within 5 0 || fail "started $start: 終了(&X) did not end the program cleanly"
done

# --- No display -------------------------------------------------------------
# With none set, one line says so; with one that does not answer, Qt's own
# reason comes first, then which display it was.
status=0
env -u DISPLAY "$game/saihan" 2>"$work/no-display.log" || status=$?
[[ $status -eq 1 ]] || fail "no DISPLAY: exit status $status, not 1"
grep -q '^saihan: no display found' "$work/no-display.log" && [[ $(wc -l <"$work/no-display.log") -eq 1 ]] ||
  fail "no DISPLAY: not the one clear line: $(cat "$work/no-display.log")"
absent=:$((xvfb_display + 1000))
status=0
DISPLAY=$absent "$game/saihan" 2>"$work/no-display.log" || status=$?
[[ $status -eq 1 ]] || fail "DISPLAY=$absent: exit status $status, not 1"
grep -q "could not connect to display $absent" "$work/no-display.log" &&
  grep -q "^saihan: could not start on the display (DISPLAY=$absent," "$work/no-display.log" ||
  fail "DISPLAY=$absent: not Qt's reason and ours: $(cat "$work/no-display.log")"

# --- No score file, or none that can be read --------------------------------
# Each gives only the error box at once, and a failure status once it is closed.
for unreadable in missing /dev/zero /dev/urandom fifo; do
  bare=$work/bare-${unreadable//\//}
  mkdir "$bare"
  cp "$program" "$bare/saihan"
  case $unreadable in
    missing) ;;
    fifo) mkfifo "$bare/score.dat" ;;
    *) ln -s "$unreadable" "$bare/score.dat" ;;
  esac
  "${probed[@]}" "$bare/saihan" 2>>"$work/game.log" &
  gpid=$!
  allow_boxes_of "$gpid"
  box=$(window_of エラー "$gpid") || fail "no エラー box with score.dat $unreadable"
  if xdo search --all --onlyvisible --pid "$gpid" --name '^彩判$' >/dev/null 2>&1; then
    fail "the main window showed with score.dat $unreadable"
  fi
  press "$box" Return
  ended_within 5 1 || fail "score.dat $unreadable: no failure status after the error box"
done
if grep -q . "$work/game.log"; then
  grep -v 'XDG_RUNTIME_DIR' "$work/game.log" >&2 || true
fi
echo "end-to-end: passed"
