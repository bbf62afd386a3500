#!/usr/bin/env bash
# Plays a game of the real program in a Wayland session: weston, nested in a
# private Xvfb so that xdotool can drive it, with XWayland. Clicks every part
# of the window's title bar but its close button during the game, which must
# go on to its end and save; then the close button ends the program. Then the
# program as a native Wayland client, whose maximize button must not end it.
# Last, a session with no XWayland at all: the program, with neither DISPLAY
# nor QT_QPA_PLATFORM set, must show its window there.
# Usage: wayland.sh PROGRAM ARTEFACT_DIR
set -euo pipefail
program=$1
artefacts=$2
mkdir -p "$artefacts"
source "$(dirname "$0")/lib.sh"

start_xvfb 800x600
outer=:$xvfb_display
export XDG_RUNTIME_DIR=$work/run
mkdir -m 0700 "$XDG_RUNTIME_DIR"
# Starts weston on SOCKET, with XWayland or without; sets `weston` to it and
# waits until it listens, up to 30 s, as for any program on a loaded
# machine, and no longer than weston runs. No fades: a window that weston is
# still fading in or out would be taken for part of the game's window.
start_weston() {  # SOCKET true|false
  local _
  printf '[core]\nxwayland=%s\n[shell]\npanel-position=none\nbackground-color=0xff404040\nstartup-animation=none\nclose-animation=none\n' \
    "$2" >"$work/$1.ini"
  DISPLAY=$outer weston --backend=x11-backend.so --socket="$1" --width=480 --height=360 \
    --config="$work/$1.ini" --log="$work/$1.log" >/dev/null 2>&1 &
  weston=$!
  pids+=("$weston")
  for _ in $(seq 300); do
    if [[ $2 == true ]]; then
      grep -q 'xserver listening on display' "$work/$1.log" 2>/dev/null && return 0
    else
      [[ -S $XDG_RUNTIME_DIR/$1 ]] && return 0
    fi
    kill -0 "$weston" 2>/dev/null || break
    sleep 0.1
  done
  fail "weston on $1 did not come up: $(cat "$work/$1.log")"
}

start_weston saihan-test true
xwayland=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/saihan-test.log")
[[ -n $xwayland ]] || fail "weston started no XWayland: $(cat "$work/saihan-test.log")"

# Weston's pointer follows the X pointer's moves, not its place: pushed into
# the corner first, it then lands where the X pointer is sent.
point() {  # X Y
  DISPLAY=$outer xdo mousemove 799 599 sleep 0.2 mousemove 0 0 sleep 0.2 mousemove "$1" "$2" sleep 0.2
}
click() {  # X Y [OPTIONS]
  point "$1" "$2"
  DISPLAY=$outer xdo click "${@:3}" 1
}

# Where weston shows the game: the bright window on its dark ground, with
# the pointer sent into the corner and painted over there. Weston places each
# window where it likes, and moves it when it maximizes it. Prints "LEFT TOP
# WIDTH".
frame_on_screen() {
  point 0 0
  DISPLAY=$outer import -window root "$work/screen.png"
  convert "$work/screen.png" -crop 480x360+0+0 +repage -fill '#404040' -draw 'rectangle 0,0 24,24' \
    -colorspace gray -threshold 85% -trim -format '%X %Y %w\n' info: | tr -d +
}

# Weston shows a window once its client has drawn it, and a client may
# draw its first frame at another size. Waits, while the game runs and up to
# about 30 s as for any start on a loaded machine, for a frame MIN to MAX
# pixels wide that stands still between two looks; sets left, top and width
# to it (to the last one seen if none).
wait_for_frame() {  # MIN_WIDTH MAX_WIDTH
  local _ last=
  for _ in $(seq 30); do
    read -r left top width < <(frame_on_screen)
    if [[ -n $width ]] && ((width >= $1 && width <= $2)); then
      [[ "$left $top $width" == "$last" ]] && return 0
      last="$left $top $width"
    fi
    kill -0 "$gpid" 2>/dev/null || return 1
    no_unasked_box
  done
  return 1
}

game=$work/game
mkdir "$game"
cp "$program" "$game/saihan"
: >"$game/score.dat"
(cd "$game" && exec "${probed[@]}" env -u QT_QPA_PLATFORM XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=saihan-test \
  DISPLAY="$xwayland" ./saihan 2>"$work/game.log") &
gpid=$!
wid=$(DISPLAY=$xwayland window_of 彩判 "$gpid") || fail "the game showed no window through XWayland"
DISPLAY=$xwayland check_frame "$wid" "the main window under weston" 8 16
wait_for_frame "$CLIENT_WIDTH" 480 || fail "cannot find the game's window on weston's screen (last seen ${width:-nothing} wide)"
title=$((top + 13))

click $((left + width / 2)) $((top + 100))
DISPLAY=$outer xdo key alt+f
sleep 0.4
DISPLAY=$outer xdo key s
sleep 4
no_unasked_box
DISPLAY=$outer import -window root "$artefacts/wayland-playing.png"

# The window's icon, a double click on the title (which asks weston to
# maximize), a drag by the title, and a right click on it.
click $((left + 13)) "$title"
sleep 0.5
click $((left + width / 2)) "$title" --repeat 2 --delay 80
sleep 0.5
read -r left top width < <(frame_on_screen)
title=$((top + 13))
point $((left + width / 2)) "$title"
DISPLAY=$outer xdo mousedown 1 mousemove_relative 40 30 sleep 0.1 mouseup 1
sleep 0.5
read -r left top width < <(frame_on_screen)
title=$((top + 13))
point $((left + width / 2)) "$title"
DISPLAY=$outer xdo click 3
sleep 0.5
DISPLAY=$outer import -window root "$artefacts/wayland-after-title-bar.png"
kill -0 "$gpid" 2>/dev/null || fail "the title bar ended the program: $(cat "$work/game.log")"
size=$(DISPLAY=$xwayland xwininfo -id "$wid" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}')
[[ $size == "${CLIENT_WIDTH}x"* ]] || fail "the window's size changed to $size"

wait_for_file "$game/score.dat" 40 || fail "the game did not go on to its end and save"
sleep 0.5
no_unasked_box
check_five_lines "$game/score.dat"
kill -0 "$gpid" 2>/dev/null || fail "the program ended with its game"

closed=
for _ in 1 2 3; do
  read -r left top width < <(frame_on_screen)
  click $((left + width - 20)) $((top + 13))
  ended_within 3 0 && { closed=yes; break; }
  kill -0 "$gpid" 2>/dev/null || break
done
[[ -n $closed ]] || fail "the close button did not end the program cleanly"
# --- A native Wayland client, with Qt's own title bar -------------------------
# Its maximize button, clicked during a game, must leave the game going at the
# window's own size: a fixed size kept against weston's maximized state is a
# protocol error that ends the program.
(cd "$game" && exec "${probed[@]}" env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=saihan-test ./saihan \
  2>"$work/native.log") &
gpid=$!
framed=$((CLIENT_WIDTH + 6)) # Qt's own title bar draws a side of 3 pixels
wait_for_frame "$framed" "$framed" || fail "the native window did not show $framed pixels wide (last look: ${width:-nothing})"
click $((left + width / 2)) $((top + 100))
DISPLAY=$outer xdo key alt+f
sleep 0.4
DISPLAY=$outer xdo key s
sleep 2
click $((left + width - 40)) $((top + 15))
sleep 3
# Then the window takes its own size back, as soon as the machine lets it.
for _ in $(seq 30); do
  read -r _ _ width < <(frame_on_screen)
  [[ $width -eq $framed ]] && break
  kill -0 "$gpid" 2>/dev/null || break
done
DISPLAY=$outer import -window root "$artefacts/wayland-native-after-maximize.png"
kill -0 "$gpid" 2>/dev/null || fail "the maximize button ended the native program: $(cat "$work/native.log")"
[[ $width -eq $framed ]] || fail "after the maximize button the native window is $width pixels wide, not $framed"
kill "$gpid" 2>/dev/null || true
wait "$gpid" 2>/dev/null || true
gpid=

# --- A session with no XWayland ------------------------------------------------
# Only WAYLAND_DISPLAY tells the program where the session is.
end_process "$weston"
start_weston saihan-bare false
(cd "$game" && exec "${probed[@]}" env -u DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE WAYLAND_DISPLAY=saihan-bare \
  ./saihan 2>"$work/bare.log") &
gpid=$!
wait_for_frame "$framed" "$framed" ||
  fail "with no XWayland the game showed no window $framed pixels wide (last look: ${width:-nothing}): $(cat "$work/bare.log")"
DISPLAY=$outer import -window root "$artefacts/wayland-without-xwayland.png"
kill "$gpid" 2>/dev/null || true
wait "$gpid" 2>/dev/null || true
gpid=
echo "wayland: passed"
