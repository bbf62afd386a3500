#!/usr/bin/env bash
# Which font the real program draws its windows in: IPAGothic, the face they
# are laid out for, even where fontconfig would give Japanese text another
# face. The font files the running program has loaded are read from its
# memory map, with the main window, its menu and the HighScore window shown.
# Usage: ui_font.sh PROGRAM ARTEFACT_DIR
set -euo pipefail
program=$1
artefacts=$2
mkdir -p "$artefacts"
source "$(dirname "$0")/lib.sh"

[[ $(fc-match -f '%{family[0]}' 'IPAGothic:lang=ja') == IPAGothic ]] ||
  fail "IPAGothic is not installed (Debian package fonts-ipafont-gothic)"
ipa_gothic=$(realpath "$(fc-match -f '%{file}' 'IPAGothic:lang=ja')")
# Only with another Japanese-capable face preferred by the system can a
# program that leaves the choice to the system be told apart.
system_choice=$(fc-match -f '%{family[0]}' 'sans-serif:lang=ja')
[[ $system_choice != IPAGothic ]] ||
  fail "fontconfig itself gives Japanese text IPAGothic, so this test could not tell; install a second CJK font (Debian package fonts-wqy-zenhei)"

start_xvfb 640x480
export DISPLAY=:$xvfb_display
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

loaded_fonts() {  # PID: the font files mapped into its memory
  grep -oE '/[^ ]+\.(ttf|ttc|otf|pfb|pcf(\.gz)?)$' "/proc/$1/maps" | sort -u || true
}

# Alt+F on WINDOW, until its menu shows: another shown window of the
# program's class.
open_menu() {  # WINDOW
  local _
  press "$1" alt+f
  for _ in $(seq 50); do
    xdo search --all --onlyvisible --classname '^saihan$' 2>/dev/null | grep -qvx "$1" && return 0
    no_unasked_box
    sleep 0.1
  done
  fail "Alt+F opened no menu"
}

game=$work/game
mkdir "$game"
cp "$program" "$game/saihan"
: >"$game/score.dat"
# In a UTF-8 locale: its titles in the C locale are another test's.
LC_ALL=C.UTF-8 "${probed[@]}" "$game/saihan" 2>"$work/game.log" &
gpid=$!
wid=$(window_of 彩判 "$gpid") || fail "no main window"
# Each window's text is laid out, and so its fonts loaded, by the time the
# next one opens: the menu's items are drawn, then HighScore's table.
open_menu "$wid"
xdo key Down Return || fail "xdotool could not press Down Return"
list=$(window_of HighScore "$gpid") || fail "HighScore did not open"
import -window "$wid" "$artefacts/ui-font-main.png"
import -window "$list" "$artefacts/ui-font-highscore.png"

loaded=$(loaded_fonts "$gpid")
[[ -n $loaded ]] || fail "the program has no font file mapped; cannot tell its font"
[[ $loaded == "$ipa_gothic" ]] ||
  fail "the windows draw in other fonts than IPAGothic ($ipa_gothic) alone; loaded:"$'\n'"$loaded"

press "$list" space
window_gone HighScore "$gpid" || fail "OK did not close HighScore"
open_menu "$wid"
xdo key x || fail "xdotool could not press x"
ended_within 5 0 || fail "終了(&X) did not end the program cleanly"
echo "UI font: IPAGothic alone, where the system would give $system_choice"
