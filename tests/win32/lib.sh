# Shared by the Windows end-to-end scripts, after tests/e2e/lib.sh; sourced.

# Wine as the Windows program itself, so that the pid started is the
# program's; its errors go where the program's own go.
wine=("$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine-run" --exec)
export LC_ALL=C.UTF-8

# On the display of the prefix's desktop, which test.sh starts before
# anything else of wine; or a private one when there is none.
use_wine_display() {  # WIDTHxHEIGHT
  if [[ -z ${DISPLAY:-} ]]; then
    start_xvfb "$1"
    export DISPLAY=:$xvfb_display
  fi
}

# The client area's top left within the window that wine draws whole.
client_origin() {  # WINDOW: sets left, top
  eval "$(xdo getwindowgeometry --shell "$1")"
  left=$(((WIDTH - CLIENT_WIDTH) / 2))
  top=$((HEIGHT - CLIENT_HEIGHT - left))
}

# Real key presses to the window given the focus. Keys sent to a window
# instead reach wine as synthetic events: an Alt+F4 sent so to HighScore
# reached the main window as well.
press() {  # WINDOW KEYS...
  xdo windowfocus --sync "$1" 2>/dev/null || true
  xdo key --delay 150 "${@:2}"
}

# Keys that close their window: the release then finds no window.
press_closing() { press "$@" 2>/dev/null || true; }

# Wine shows X only a box's title: its words are read by game_window.exe,
# named by SAIHAN_GAME_WINDOW.
box_words() {
  [[ -n ${SAIHAN_GAME_WINDOW:-} ]] || { echo "(unread: SAIHAN_GAME_WINDOW names no game_window.exe)"; return; }
  echo boxes | "$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine-run" "$SAIHAN_GAME_WINDOW" 2>&1 | tr -d '\r'
}

# Fails at once on an エラー box of a process whose boxes were not allowed.
no_unasked_box() {
  local box pid
  for box in $(xdo search --all --onlyvisible --name '^エラー$' 2>/dev/null); do
    pid=$(xdo getwindowpid "$box" 2>/dev/null) || continue
    [[ $boxes_allowed == *" $pid "* ]] || fail "a box that nobody asked for: $(box_words)"
  done
}
