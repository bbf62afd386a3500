#!/usr/bin/env bash
# Plays one whole game of saihan.exe under wine in an X server with real X
# input, then checks the score file and the HighScore window; then
# starts it without a score file. Screenshots are kept in ARTEFACT_DIR.
# Usage: end_to_end.sh SAIHAN_EXE ARTEFACT_DIR  (in the prefix of WINEPREFIX)
set -euo pipefail
program=$1
artefacts=$2
mkdir -p "$artefacts"
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/lib.sh"
use_wine_display 640x480

start_game() {  # FOLDER
  "${wine[@]}" "$1/saihan.exe" >>"$work/game.log" 2>&1 </dev/null &
  gpid=$!
}

colours_in() {  # WINDOW X Y WIDTH HEIGHT: the region's distinct colours
  import -window "$1" -crop "$4x$5+$2+$3" +repage "$work/region.png"
  convert "$work/region.png" -unique-colors txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | sort -u
}

windows_of_game() { xdo search --all --onlyvisible --pid "$gpid" 2>/dev/null | wc -l; }

# --- A whole game -----------------------------------------------------------
game=$work/game
mkdir "$game"
cp "$program" "$game/saihan.exe"
: >"$game/score.dat"
start_game "$game"
wid=$(window_of 彩判 "$gpid") || fail "no main window"
client_origin "$wid"
[[ $(xwininfo -id "$wid" | sed -n 's/.*Width: //p') -eq $((CLIENT_WIDTH + 2 * left)) ]] || fail "odd frame"
# A second copy in the same folder is refused while the first one runs, also
# when it reaches the folder by another name; and so is a second install
# whose score.dat is a hard link of the first one's.
ln -s "$game" "$work/other-name"
mkdir "$work/linked"
cp "$program" "$work/linked/saihan.exe"
ln "$game/score.dat" "$work/linked/score.dat"
for folder in "$game" "$work/other-name" "$work/linked"; do
  second_copy_is_refused "started as $folder/saihan.exe" "$artefacts/win32-second-copy.png" \
    "${wine[@]}" "$folder/saihan.exe"
done
sleep 0.5
import -window "$wid" "$artefacts/win32-start.png"
# Nothing but the background where the buttons and the bar wait.
[[ $(colours_in "$wid" $((left + BUTTON_LEFT)) $((top + BAR_TOP)) $((2 * button_step + BUTTON_WIDTH)) \
  $((BUTTON_TOP + BUTTON_HEIGHT - BAR_TOP)) | wc -l) -eq 1 ]] ||
  fail "the buttons or the bar show before a game"

press "$wid" alt+f s
counted=
for _ in $(seq 25); do
  countdown=$(colours_in "$wid" $((left + WORD_LEFT)) $((top + WORD_TOP)) "$WORD_WIDTH" "$WORD_HEIGHT")
  if grep -qx '#000000' <<<"$countdown"; then
    counted=1
    import -window "$wid" "$artefacts/win32-countdown.png"
    grep -qxE '#(0000FF|FFFF00|FF0000)' <<<"$countdown" && fail "the countdown shows a coloured word"
    break
  fi
  no_unasked_box
  sleep 0.1
done
[[ -n $counted ]] || fail "no countdown digit in black"

right=$(answer_by_ink "$wid" "$left" "$top" 8)
import -window "$wid" "$artefacts/win32-play.png"
[[ $right -ge 3 ]] || fail "could not read the word's ink ($right answers)"

wait_for_file "$game/score.dat" 45 || fail "score.dat not written after the game"
sleep 0.5
no_unasked_box
score=$(check_one_score "$game/score.dat" 0)
echo "game scored $score with $right right answers"
import -window "$wid" "$artefacts/win32-over.png"

# HighScore, the second item, has no access letter: it is reached by Down.
press "$wid" alt+f Down Return
list=$(window_of HighScore "$gpid") || fail "HighScore did not open its window"
sleep 0.3
import -window "$list" "$artefacts/win32-highscore.png"
eval "$(xdo getwindowgeometry --shell "$list")"
[[ $WIDTH -eq $((133 + 2 * left)) ]] || fail "HighScore is $WIDTH wide, not 133 inside"
# While it is open the main window takes no input: a click on its menu
# opens nothing, a click on a button does nothing.
windows=$(windows_of_game)
menubar_y=$((top - 10))
xdo mousemove --window "$wid" $((left + 20)) "$menubar_y" click 1
sleep 0.5
[[ $(windows_of_game) -eq $windows ]] || fail "the main window opened its menu under HighScore"
# Escape does not close it; the close box (Alt+F4) does, as OK does.
press "$list" Escape
sleep 0.5
xdo search --all --onlyvisible --pid "$gpid" --name '^HighScore$' >/dev/null 2>&1 || fail "Escape closed HighScore"
press_closing "$list" alt+F4
window_gone HighScore "$gpid" || fail "Alt+F4 did not close HighScore"
# Once more, closed by OK, which has the keyboard.
press "$wid" alt+f Down Return
list=$(window_of HighScore "$gpid") || fail "HighScore did not open a second time"
press_closing "$list" space
window_gone HighScore "$gpid" || fail "OK did not close HighScore"

# 終了(&X) inside the countdown's wait ends the program at once, and the
# abandoned game leaves the table as the last game saved it.
press "$wid" alt+f s
sleep 1
press_closing "$wid" alt+f x
ended_within 10 0 || fail "終了(&X) during the countdown did not end the program cleanly"
score_after=$(check_one_score "$game/score.dat" 0)
[[ $score_after == "$score" ]] || fail "the table changed after the game"

# --- No score file ----------------------------------------------------------
# Only the error box shows, and the program fails once it is closed.
bare=$work/bare
mkdir "$bare"
cp "$program" "$bare/saihan.exe"
start_game "$bare"
allow_boxes_of "$gpid"
box=$(window_of エラー "$gpid") || fail "no エラー box without score.dat"
sleep 0.3
import -window "$box" "$artefacts/win32-no-score-file.png"
if xdo search --all --onlyvisible --pid "$gpid" --name '^彩判$' >/dev/null 2>&1; then
  fail "the main window showed without score.dat"
fi
press_closing "$box" Return
ended_within 10 1 || fail "no failure status after the error box"

# --- At 150 % ---------------------------------------------------------------
# With the system at 144 dpi the client area is the design's twips at that
# scale, 281 × 257, inside the same frame. (This wine treats every program as
# DPI aware; the manifest that says so to Windows is checked by package.sh.)
restore_dpi() { "${wine[@]}" reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1 || true; }
trap 'restore_dpi; cleanup' EXIT
"${wine[@]}" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
start_game "$game"
wid=$(window_of 彩判 "$gpid") || fail "no main window at 144 dpi"
sleep 0.5
import -window "$wid" "$artefacts/win32-144dpi.png"
eval "$(xdo getwindowgeometry --shell "$wid")"
[[ $((WIDTH - 2 * left)) -eq 281 ]] || fail "at 144 dpi the client area is $((WIDTH - 2 * left)) wide, not 281"
press_closing "$wid" alt+f x
ended_within 10 0 || fail "the program did not end at 144 dpi"
restore_dpi
echo "end-to-end under wine: passed"
