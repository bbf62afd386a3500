#!/usr/bin/env bash
# The real program on a KDE desktop with a black high-contrast colour scheme,
# as Qt's own KDE theme reads it from kdeglobals: the window turns black, but
# the word's box keeps its light ground, on which the countdown's black and
# the word's ink stand as drawn. Read from screenshots, kept as artefacts.
# Usage: high_contrast.sh PROGRAM ARTEFACT_DIR
set -euo pipefail
program=$1
artefacts=$2
mkdir -p "$artefacts"
source "$(dirname "$0")/lib.sh"

start_xvfb 640x480
export DISPLAY=:$xvfb_display
unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE
export XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5 XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME"
{
  echo "[General]"
  echo "ColorScheme=BlackHighContrast"
  for group in Window View Button Tooltip; do
    echo "[Colors:$group]"
    echo "BackgroundNormal=0,0,0"
    echo "BackgroundAlternate=0,0,0"
    echo "ForegroundNormal=255,255,255"
    echo "ForegroundInactive=200,200,200"
  done
  echo "[Colors:Selection]"
  echo "BackgroundNormal=255,255,0"
  echo "ForegroundNormal=0,0,0"
} >"$XDG_CONFIG_HOME/kdeglobals"

start_fresh_game "$program"
wid=$(window_of 彩判 "$gpid") || fail "no main window"
height=$(xwininfo -id "$wid" | sed -n 's/.*Height: //p')
top=$((height - CLIENT_HEIGHT))

# The colour of one pixel of the client area.
pixel() {  # X Y
  convert "$work/shot.png" -format "%[hex:p{$(($1)),$(($2 + top))}]" info: | cut -c1-6 | tr A-F a-f
}
# How many pixels of the word's box are COLOUR.
word_pixels() {  # COLOUR
  convert "$work/shot.png" -crop "${WORD_WIDTH}x${WORD_HEIGHT}+${WORD_LEFT}+$((WORD_TOP + top))" +repage txt:- |
    grep -ci "#$1 " || true
}
# Chooses the File menu's item of access letter KEY, once the menu shows.
choose() {  # KEY
  local _
  press "$wid" alt+f
  for _ in $(seq 50); do
    xdo search --all --onlyvisible --classname '^saihan$' 2>/dev/null | grep -qvx "$wid" && break
    sleep 0.1
  done
  xdo key "$1" || fail "xdotool could not press $1"
}
ground=f0f0f0 # a default desktop's window face

# A window is visible before it is drawn: the first look waits for both.
for _ in $(seq 50); do
  import -window "$wid" "$work/shot.png"
  [[ $(pixel 2 2) == 000000 && $(pixel WORD_LEFT+1 WORD_TOP+1) == "$ground" ]] && break
  sleep 0.1
done
[[ $(pixel 2 2) == 000000 ]] || fail "the window is $(pixel 2 2), not the scheme's black: Qt's KDE theme did not apply it"
[[ $(pixel WORD_LEFT+1 WORD_TOP+1) == "$ground" ]] || fail "the empty word box is $(pixel WORD_LEFT+1 WORD_TOP+1), not $ground"

choose s
# The countdown's 3, 2 and 1 last a second each.
counted=
for _ in $(seq 20); do
  import -window "$wid" "$work/shot.png"
  black=$(word_pixels 000000)
  if ((black > 50)); then
    counted=yes
    break
  fi
  sleep 0.1
done
[[ -n $counted ]] || fail "no black countdown digit shows in the word box"
cp "$work/shot.png" "$artefacts/high-contrast-countdown.png"
[[ $(pixel WORD_LEFT+1 WORD_TOP+1) == "$ground" ]] || fail "the countdown's box is $(pixel WORD_LEFT+1 WORD_TOP+1), not $ground"

ink=
for _ in $(seq 80); do
  ink=$(ink_of "$wid" 0 "$top")
  [[ -n $ink ]] && break
  sleep 0.1
done
[[ -n $ink ]] || fail "no word in a palette ink showed"
import -window "$wid" "$work/shot.png"
cp "$work/shot.png" "$artefacts/high-contrast-word.png"
[[ $(pixel WORD_LEFT+1 WORD_TOP+1) == "$ground" ]] || fail "the word's box is $(pixel WORD_LEFT+1 WORD_TOP+1), not $ground"
[[ $(pixel 2 2) == 000000 ]] || fail "the window left the scheme's black during play"

choose x
ended_within 5 0 || fail "終了(&X) did not end the program"
echo "high contrast: the word box keeps its light ground; countdown and ink $ink stand on it"
