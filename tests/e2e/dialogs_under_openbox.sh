#!/usr/bin/env bash
# The real program under openbox, a window manager that gives every dialog a
# minimize button, worked by real X input: HighScore is the main window's
# modal dialog, goes down with it and comes back with it, stays in front when
# the main window is clicked, and shows OK's focus frame from the moment it
# opens; every window, an エラー box too, carries the icon at each size.
# Usage: dialogs_under_openbox.sh PROGRAM ARTEFACT_DIR
set -euo pipefail
program=$1
artefacts=$2
mkdir -p "$artefacts"
source "$(dirname "$0")/lib.sh"
command -v openbox >/dev/null || fail "openbox is missing (Debian package openbox)"

start_xvfb 640x480
export DISPLAY=:$xvfb_display
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
# Openbox's own settings, but for the animation of a minimize, during which
# a click finds no window to focus and leaves the keyboard nowhere; whatever
# openbox would keep stays in the test's folder.
export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data
mkdir -p "$XDG_CONFIG_HOME/openbox"
sed 's|<animateIconify>yes</animateIconify>|<animateIconify>no</animateIconify>|' /etc/xdg/openbox/rc.xml \
  >"$XDG_CONFIG_HOME/openbox/rc.xml"
grep -q '<animateIconify>no</animateIconify>' "$XDG_CONFIG_HOME/openbox/rc.xml" ||
  fail "could not switch off openbox's animation in its settings (/etc/xdg/openbox/rc.xml)"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=("$!")
for _ in $(seq 300); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  kill -0 "${pids[-1]}" 2>/dev/null || fail "openbox ended: $(cat "$work/openbox.log")"
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not take the screen within 30 s"

hex() { printf '0x%x' "$1"; }
active() { xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p'; }
wm_state() { xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p'; }
# Waits up to 5 s for COMMAND's output to be VALUE.
until_is() {  # VALUE COMMAND...
  local _
  for _ in $(seq 50); do
    [[ $("${@:2}") == "$1" ]] && return 0
    sleep 0.1
  done
  return 1
}
# The sizes of the icon a window gives the window manager.
icon_sizes() { xprop -len 1000000 -id "$1" _NET_WM_ICON | sed -n 's/.*Icon (\([0-9]*\) x [0-9]*).*/\1/p' | sort -n | tr '\n' ' '; }
every_size="16 22 32 48 64 128 256 "
# OK's place in HighScore's client area, from the design: 32, 144; 65 × 25.
ok_button() {  # WINDOW FILE
  import -window "$1" "$work/highscore.png"
  convert "$work/highscore.png" -crop 65x25+32+144 +repage "$2"
}
same_picture() { compare -metric AE "$1" "$2" null: 2>/dev/null; }
# The window manager names the active window before the program has drawn
# what that changes: OK as it stands once two looks 0.2 s apart agree.
settled_ok_button() {  # WINDOW FILE
  local _
  ok_button "$1" "$2"
  for _ in $(seq 25); do
    sleep 0.2
    ok_button "$1" "$work/ok-again.png"
    same_picture "$2" "$work/ok-again.png" && return 0
    mv "$work/ok-again.png" "$2"
  done
  fail "OK's picture kept changing for 5 s"
}
# Waits up to 5 s for OK to look other than in FILE.
ok_button_changes_from() {  # WINDOW FILE
  local _
  for _ in $(seq 50); do
    ok_button "$1" "$work/ok-now.png"
    same_picture "$2" "$work/ok-now.png" || return 0
    sleep 0.1
  done
  return 1
}

start_fresh_game "$program"
wid=$(window_of 彩判 "$gpid") || fail "no main window"
[[ $(icon_sizes "$wid") == "$every_size" ]] || fail "the main window's icon has the sizes $(icon_sizes "$wid")"

press "$wid" alt+f
menu=
for _ in $(seq 50); do
  menu=$(xdo search --all --onlyvisible --classname '^saihan$' 2>/dev/null | grep -vx "$wid" | tail -n 1) || true
  [[ -n $menu ]] && break
  sleep 0.1
done
[[ -n $menu ]] || fail "Alt+F opened no menu"
eval "$(xdo getwindowgeometry --shell "$menu")"
xdo mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
list=$(window_of HighScore "$gpid") || fail "HighScore did not open"
until_is "$(hex "$list")" active || fail "HighScore did not take the keyboard"

transient=$(xprop -id "$list" WM_TRANSIENT_FOR | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p')
[[ $transient == "$(hex "$wid")" ]] || fail "HighScore is transient for $transient, not for the main window $(hex "$wid")"
xprop -id "$list" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL || fail "HighScore is not modal to the window manager"
xprop -id "$list" _NET_WM_WINDOW_TYPE | grep -q '= _NET_WM_WINDOW_TYPE_DIALOG' || fail "HighScore is not a dialog"
check_frame "$list" "the HighScore window" 0 24
[[ $(icon_sizes "$list") == "$every_size" ]] || fail "HighScore's icon has the sizes $(icon_sizes "$list")"

# The frame that Tab would show is there from the start, and goes when the
# window loses the keyboard: it is the focus frame.
import -window root "$artefacts/openbox-highscore.png"
settled_ok_button "$list" "$work/ok-opened.png"
press "$list" Tab
settled_ok_button "$list" "$work/ok-tab.png"
same_picture "$work/ok-opened.png" "$work/ok-tab.png" ||
  fail "OK shows no focus frame when HighScore opens, only after Tab"
# Another program's window, the エラー box of a folder with no score file,
# takes the keyboard from HighScore and gives it back when it closes.
bare=$work/bare
mkdir "$bare"
cp "$program" "$bare/saihan"
"${probed[@]}" "$bare/saihan" 2>>"$work/game.log" &
second=$!
allow_boxes_of "$second"
box=$(window_of エラー "$second") || fail "no エラー box without score.dat"
until_is "$(hex "$box")" active || fail "the エラー box did not take the keyboard"
[[ $(icon_sizes "$box") == "$every_size" ]] || fail "the エラー box's icon has the sizes $(icon_sizes "$box")"
ok_button_changes_from "$list" "$work/ok-opened.png" || fail "OK looks the same with and without the keyboard"
press "$box" Return
status=0
wait "$second" || status=$?
second=
[[ $status -eq 1 ]] || fail "the エラー box's program ended with status $status, not 1"
until_is "$(hex "$list")" active || fail "HighScore did not take the keyboard back"

# Minimized, as its title bar's button asks: both windows go, and the main
# window is not left on screen taking no input; brought back as a task bar
# does, both come back, HighScore in front with the keyboard.
xdo windowminimize "$list"
until_is Iconic wm_state "$list" || fail "HighScore did not go down"
until_is Iconic wm_state "$wid" || fail "HighScore went down alone: the main window stays, taking no input"
xdo windowactivate "$wid" 2>/dev/null || true
until_is Normal wm_state "$wid" || fail "the main window did not come back"
until_is Normal wm_state "$list" || fail "HighScore did not come back with the main window"
until_is "$(hex "$list")" active || fail "HighScore came back without the keyboard"

# A click on the main window, where HighScore's frame does not cover it,
# leaves the keyboard with HighScore.
read -r lx ly lw lh < <(xwininfo -frame -id "$list" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
  /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }')
read -r left top < <(xwininfo -id "$wid" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x, y }')
clicked=
for point in "3 $((CLIENT_HEIGHT - 3))" "$((CLIENT_WIDTH - 3)) $((CLIENT_HEIGHT - 3))" "3 30" "$((CLIENT_WIDTH - 3)) 30"; do
  read -r px py <<<"$point"
  px=$((left + px)) py=$((top + py))
  if ((px < lx || px >= lx + lw || py < ly || py >= ly + lh)); then
    xdo mousemove "$px" "$py" click 1
    clicked=yes
    break
  fi
done
[[ -n $clicked ]] || fail "HighScore's frame covers the whole main window; nowhere to click on it"
until_is "$(hex "$list")" active || fail "a click on the main window took the keyboard from HighScore"

press "$list" space
window_gone HighScore "$gpid" || fail "OK did not close HighScore"
press "$wid" alt+f
press "$wid" x
ended_within 5 0 || fail "終了(&X) did not end the program once HighScore had closed"

echo "under openbox: HighScore is the main window's dialog, OK framed from the start, every window with its icon"
