#!/usr/bin/env bash
# Plays one whole game of the real program in a private X server with real
# X input, then checks the score file; then starts it without a score file.
# Usage: end_to_end.sh PROGRAM ARTEFACT_DIR
set -euo pipefail
program=$1
artefacts=$2
mkdir -p "$artefacts"
work=$(mktemp -d)
xpid= gpid=
cleanup() {
  [[ -n $gpid ]] && kill "$gpid" 2>/dev/null || true
  [[ -n $xpid ]] && kill "$xpid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# -displayfd lets the server pick a free display number.
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/displayfd" >/dev/null 2>&1 &
xpid=$!
read -r display <"$work/displayfd"
export DISPLAY=:$display
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

# xdotool reads window titles through the locale: outside a UTF-8 one it
# never matches a Japanese title. The game itself runs in the caller's locale.
xdo() { LC_ALL=C.UTF-8 xdotool "$@"; }

window_of() {  # TITLE PID: the visible window of PID titled exactly TITLE
  local _ wid
  for _ in $(seq 100); do
    wid=$(xdo search --all --onlyvisible --pid "$2" --name "^$1\$" 2>/dev/null | tail -n 1) || true
    [[ -n $wid ]] && { echo "$wid"; return 0; }
    sleep 0.1
  done
  return 1
}

ended_within() {  # SECONDS STATUS: whether the game process has ended by then, with that status
  local _ status=0
  for _ in $(seq $(($1 * 10))); do
    if ! kill -0 "$gpid" 2>/dev/null; then
      wait "$gpid" || status=$?
      gpid=
      [[ $status -eq $2 ]] && return 0
      cat "$work/game.log" >&2
      echo "exit status $status, not $2" >&2
      return 1
    fi
    sleep 0.1
  done
  return 1
}

# What a window manager is told it may do with WINDOW: a fixed size, and
# the functions of _MOTIF_WM_HINTS (8 minimize, 16 maximize) as FORBIDDEN
# and ALLOWED bit sets.
check_frame() {  # WINDOW NAME ALLOWED FORBIDDEN
  local hints min max functions
  hints=$(xprop -id "$1" WM_NORMAL_HINTS)
  min=$(sed -n 's/.*program specified minimum size: //p' <<<"$hints")
  max=$(sed -n 's/.*program specified maximum size: //p' <<<"$hints")
  [[ -n $min && $min == "$max" ]] || fail "$2 can be resized: minimum '$min', maximum '$max'"
  functions=$(xprop -id "$1" _MOTIF_WM_HINTS | sed -n 's/.* = [^,]*, \([^,]*\),.*/\1/p')
  [[ -n $functions ]] || fail "$2 has no _MOTIF_WM_HINTS"
  (((functions & $3) == $3)) || fail "$2 lacks window functions $3 (has $functions)"
  (((functions & $4) == 0)) || fail "$2 offers window functions $4 (has $functions)"
}

# The colour of the word's ink: 1 blue, 2 yellow, 3 red, or nothing.
ink_of() {
  import -window "$1" -crop "105x89+16+$((menubar + 8))" +repage "$work/word.png"
  local colours
  colours=$(convert "$work/word.png" -unique-colors txt:- 2>/dev/null)
  if grep -qi '#0000FF' <<<"$colours"; then echo 1
  elif grep -qi '#FFFF00' <<<"$colours"; then echo 2
  elif grep -qi '#FF0000' <<<"$colours"; then echo 3
  fi
}

# --- A whole game -----------------------------------------------------------
game=$work/game
mkdir "$game"
cp "$program" "$game/saihan"
: >"$game/score.dat"
"$game/saihan" 2>"$work/game.log" &
gpid=$!
wid=$(window_of 彩判 "$gpid") || fail "no main window"
height=$(xwininfo -id "$wid" | sed -n 's/.*Height: //p')
check_frame "$wid" "the main window" 8 16

# A second copy in the same folder is refused while the first one runs.
"$game/saihan" 2>>"$work/game.log" &
second=$!
box=$(window_of エラー "$second") || fail "no エラー box for a second copy in the same folder"
xdo windowfocus --sync "$box"
xdo key --window "$box" Return 2>/dev/null || true
status=0
wait "$second" || status=$?
[[ $status -eq 1 ]] || fail "the refused second copy ended with status $status, not 1"

menubar=$((height - 171))
# HighScore, the second item of the menu, lists the table as read; OK by
# the keyboard closes it. A menu item chosen by keys acts only in the window
# that has the focus.
xdo windowfocus --sync "$wid"
xdo key --window "$wid" alt+f
sleep 0.3
xdo key --window "$wid" Home Down Return
list=$(window_of HighScore "$gpid") || fail "HighScore did not open its window"
check_frame "$list" "the HighScore window" 0 24
sleep 0.3
import -window "$list" "$artefacts/highscore.png"
xdo key --window "$list" space
for _ in $(seq 50); do
  xdo search --all --onlyvisible --pid "$gpid" --name '^HighScore$' >/dev/null 2>&1 || break
  sleep 0.1
done
! xdo search --all --onlyvisible --pid "$gpid" --name '^HighScore$' >/dev/null 2>&1 || fail "OK did not close HighScore"

xdo windowfocus --sync "$wid"
xdo key --window "$wid" alt+f
sleep 0.3
xdo key --window "$wid" s
sleep 3

# Answer a few questions right: find the ink, click its button's centre.
# Until the countdown is over the word is black and has no ink to find.
right=0
for _ in $(seq 60); do
  ink=$(ink_of "$wid")
  [[ -n $ink ]] || { sleep 0.2; continue; }
  x=$((8 + (ink - 1) * 56 + 24))
  y=$((menubar + 136 + 12))
  xdo mousemove --window "$wid" "$x" "$y" click 1
  right=$((right + 1))
  [[ $right -ge 6 ]] && break
  sleep 0.4
done
[[ $right -ge 3 ]] || fail "could not read the word's ink ($right answers)"
import -window "$wid" "$artefacts/saihan.png"

for _ in $(seq 400); do
  [[ -s $game/score.dat ]] && break
  sleep 0.1
done
[[ -s $game/score.dat ]] || fail "score.dat not written after the game"
sleep 0.5
mapfile -t lines < <(sed 's/\r$/<CR>/' "$game/score.dat")
[[ ${#lines[@]} -eq 5 ]] || fail "score.dat has ${#lines[@]} lines, not 5"
[[ $(tr -cd '\r' <"$game/score.dat" | wc -c) -eq 5 ]] || fail "score.dat lines do not all end in CR LF"
for line in "${lines[@]}"; do
  [[ $line =~ ^(\ [0-9]+\ |-[0-9]+\ )[a-z0-9-]*\<CR\>$ ]] || fail "bad line: $line"
done
[[ ${lines[0]} =~ ^\ ([1-9][0-9]*)\ [a-z]{6}\<CR\>$ ]] || fail "first line holds no positive score: ${lines[0]}"
for n in 1 2 3 4; do
  [[ ${lines[n]} == " 0 <CR>" ]] || fail "line $n is not an empty slot: ${lines[n]}"
done
echo "game scored ${BASH_REMATCH[1]} with $right right answers"

xdo key --window "$wid" alt+f
sleep 0.3
# The program ends on the key press; the release then finds no window.
xdo key --window "$wid" x 2>/dev/null || true
ended_within 5 0 || fail "終了(&X) did not end the program cleanly"

# --- No display -------------------------------------------------------------
for no_display in "env -u DISPLAY" "env DISPLAY=:$((display + 1000))"; do
  status=0
  $no_display "$game/saihan" 2>"$work/no-display.log" || status=$?
  [[ $status -eq 1 ]] || fail "$no_display: exit status $status, not 1"
  grep -q '^saihan: no display found' "$work/no-display.log" && [[ $(wc -l <"$work/no-display.log") -eq 1 ]] ||
    fail "$no_display: not the one clear line: $(cat "$work/no-display.log")"
done

# --- No score file ----------------------------------------------------------
bare=$work/bare
mkdir "$bare"
cp "$program" "$bare/saihan"
"$bare/saihan" 2>>"$work/game.log" &
gpid=$!
box=$(window_of エラー "$gpid") || fail "no エラー box without score.dat"
if xdo search --all --onlyvisible --pid "$gpid" --name '^彩判$' >/dev/null 2>&1; then
  fail "the main window showed although score.dat is missing"
fi
xdo windowfocus --sync "$box"
xdo key --window "$box" Return 2>/dev/null || true
ended_within 5 1 || fail "the program did not end with a failure status after the error box"
if grep -q . "$work/game.log"; then
  grep -v 'XDG_RUNTIME_DIR' "$work/game.log" >&2 || true
fi
echo "end-to-end: passed"
