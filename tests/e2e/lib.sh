# Shared by the end-to-end scripts; sourced. Sets `work`, a folder removed at
# exit with every process the script started (those in `pids`, and the game
# `gpid` and a second copy `second` while they run), and `fail`; and the main
# window's places in pixels (CLIENT_WIDTH, WORD_LEFT, ...) as the program
# named by SAIHAN_LAYOUT prints them from toolkit/form_design.h (a Windows
# one runs under wine).
#
# A message box that a script did not ask for fails it at once, with its
# words: every wait below looks for one (no_unasked_box). A process whose
# boxes the script expects is named to allow_boxes_of first.
work=$(mktemp -d)
pids=()
gpid=
second=
xvfb_pid=
boxes_allowed=" "
# Ends PID and waits for it, up to 5 s before it is killed outright.
end_process() {  # PID
  local _
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 50); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL "$1" 2>/dev/null || true
}
# Runs at exit whatever failed, so nothing in it may fail: a process that has
# already ended is no error. The last started ends first: weston, left
# without its X server, would spin instead of ending.
cleanup() {
  local i
  for i in $gpid $second; do end_process "$i"; done
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do end_process "${pids[i]}"; done
  rm -rf "$work"
}
trap cleanup EXIT
# A failure shows whether the game still runs or how it ended, what it said,
# and the X server's own words if it has ended.
fail() {
  local status=0
  echo "FAIL: $*" >&2
  if [[ -n $gpid ]] && kill -0 "$gpid" 2>/dev/null; then
    echo "--- the game ($gpid) still runs" >&2
  elif [[ -n $gpid && $BASH_SUBSHELL -eq 0 ]]; then
    wait "$gpid" || status=$?
    echo "--- the game ($gpid) has ended, with status $status" >&2
    gpid=
  fi
  if [[ -s $work/game.log ]]; then
    echo "--- the game's standard error:" >&2
    cat "$work/game.log" >&2
  fi
  if [[ -n $xvfb_pid ]] && ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "--- the X server has ended; its log:" >&2
    cat "$work/xvfb.log" >&2
  fi
  exit 1
}

allow_boxes_of() { boxes_allowed+="$1 "; }  # PID

# The real program with tests/e2e/box_probe.cpp loaded into it, which writes
# each box it shows to $work/boxes. ld.so splits LD_PRELOAD at spaces, with
# no escape, so the probe goes by its bare name and is found through
# LD_LIBRARY_PATH, which spaces do not split. Under AddressSanitizer the
# probe is loaded before the sanitizer's runtime, which then must not insist
# on coming first.
boxes=$work/boxes
if [[ -n ${SAIHAN_BOX_PROBE:-} ]]; then
  probed=(env "LD_PRELOAD=${SAIHAN_BOX_PROBE##*/}" "SAIHAN_BOXES=$boxes"
    "LD_LIBRARY_PATH=$(dirname "$SAIHAN_BOX_PROBE")${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
    "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0")
  # ld.so only warns of a preload it cannot load, and the boxes would go
  # unseen. Qt's resources, loaded and never freed, are no leak of true's.
  probe_load=$("${probed[@]}" ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 true 2>&1) ||
    fail "the box probe's environment could not start true: $probe_load"
  [[ -z $probe_load ]] || fail "the box probe $SAIHAN_BOX_PROBE cannot be loaded: $probe_load"
else
  probed=(no_box_probe)
fi
no_box_probe() {
  echo "SAIHAN_BOX_PROBE names no box probe library (tests/e2e/box_probe.cpp): not started: $*" >&2
  exit 1
}

# Fails at once on a box of a process whose boxes were not allowed; the
# Windows scripts look for wine's boxes instead (tests/win32/lib.sh).
no_unasked_box() {
  local pid title text
  [[ -s $boxes ]] || return 0
  while IFS=$'\t' read -r pid title text; do
    [[ $boxes_allowed == *" $pid "* ]] || fail "a box that nobody asked for, \"$title\": $text"
  done <"$boxes"
}
if [[ -n ${SAIHAN_LAYOUT:-} ]]; then
  if [[ $SAIHAN_LAYOUT == *.exe ]]; then
    layout=$("$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine-run" "$SAIHAN_LAYOUT" </dev/null | tr -d '\r')
  else
    layout=$("$SAIHAN_LAYOUT")
  fi
  [[ $layout == *BUTTON2_LEFT=* ]] || fail "$SAIHAN_LAYOUT printed no layout: $layout"
  eval "$layout"
  button_step=$((BUTTON2_LEFT - BUTTON_LEFT))
fi

# Starts a private Xvfb and sets xvfb_display to its number; -displayfd lets
# the server pick a free one. Without -noreset the server resets whenever its
# last client leaves, as each xdotool call does, and closes every connection
# it has not yet answered: a program starting at that moment finds no display.
start_xvfb() {  # WIDTHxHEIGHT
  mkfifo "$work/displayfd"
  Xvfb -displayfd 3 -noreset -screen 0 "$1x24" -nolisten tcp 3>"$work/displayfd" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  pids+=("$xvfb_pid")
  if ! read -r xvfb_display <"$work/displayfd"; then
    wait "$xvfb_pid" || true
    fail "Xvfb did not start"
  fi
  rm "$work/displayfd"
}

# Real key presses to WINDOW, given the focus first: keys act only in the
# focused window. A key sent to a window by its id is released there too,
# and one that closes its window finds none for the release: the key would
# stay down, and repeat into the next program's window.
press() {  # WINDOW KEYS...
  xdo windowfocus --sync "$1" || fail "window $1 could not take the focus for ${*:2}"
  xdo key "${@:2}" || fail "xdotool could not press ${*:2}"
}

# Keys that close their window, whose release may then find none; the
# Windows scripts forgive that (tests/win32/lib.sh).
press_closing() { press "$@"; }

# The real program in a folder of its own, $work/game, with an empty score
# file, started with the box probe: sets `game` and `gpid`.
start_fresh_game() {  # PROGRAM
  game=$work/game
  mkdir "$game"
  cp "$1" "$game/saihan"
  : >"$game/score.dat"
  "${probed[@]}" "$game/saihan" 2>"$work/game.log" &
  gpid=$!
}

# A second copy of the game, started by COMMAND while the first one runs, is
# refused: it shows the エラー box, and once that is closed by the keyboard it
# ends with status 1. The box is kept in SCREENSHOT unless that is empty.
second_copy_is_refused() {  # WHERE SCREENSHOT COMMAND...
  local box status=0
  "${@:3}" >>"$work/game.log" 2>&1 </dev/null &
  second=$!
  allow_boxes_of "$second"
  box=$(window_of エラー "$second") || fail "no エラー box for a second copy $1"
  [[ -z $2 ]] || import -window "$box" "$2"
  press_closing "$box" Return
  wait "$second" || status=$?
  second=
  [[ $status -eq 1 ]] || fail "the refused second copy $1 ended with status $status, not 1"
}

# xdotool reads window titles through the locale: outside a UTF-8 one it
# never matches a Japanese title. The game itself runs in the caller's locale.
xdo() { LC_ALL=C.UTF-8 xdotool "$@"; }

# Waits up to 30 s, as long as PID runs: a loaded machine of two cores can
# take that long to start a program.
window_of() {  # TITLE PID: the visible window of PID titled exactly TITLE
  local _ wid
  for _ in $(seq 300); do
    wid=$(xdo search --all --onlyvisible --pid "$2" --name "^$1\$" 2>/dev/null | tail -n 1) || true
    [[ -n $wid ]] && { echo "$wid"; return 0; }
    kill -0 "$2" 2>/dev/null || return 1
    no_unasked_box
    sleep 0.1
  done
  return 1
}

# Whether PID's visible window titled exactly TITLE has gone, within 5 s.
window_gone() {  # TITLE PID
  local _
  for _ in $(seq 50); do
    xdo search --all --onlyvisible --pid "$2" --name "^$1\$" >/dev/null 2>&1 || return 0
    no_unasked_box
    sleep 0.1
  done
  return 1
}

# The colour of the word's ink in WINDOW, whose client area starts at LEFT
# TOP: 1 blue, 2 yellow, 3 red, or nothing.
ink_of() {  # WINDOW LEFT TOP
  import -window "$1" -crop "${WORD_WIDTH}x${WORD_HEIGHT}+$(($2 + WORD_LEFT))+$(($3 + WORD_TOP))" +repage "$work/word.png"
  local colours
  colours=$(convert "$work/word.png" -unique-colors txt:- 2>/dev/null)
  if grep -qi '#0000FF' <<<"$colours"; then echo 1
  elif grep -qi '#FFFF00' <<<"$colours"; then echo 2
  elif grep -qi '#FF0000' <<<"$colours"; then echo 3
  fi
}

# Answers up to COUNT questions right: finds the ink, clicks its button's
# centre. Until the countdown is over the word is black and has no ink to
# find. Prints how many it answered.
answer_by_ink() {  # WINDOW LEFT TOP COUNT
  local right=0 ink _
  for _ in $(seq 80); do
    no_unasked_box
    ink=$(ink_of "$1" "$2" "$3")
    [[ -n $ink ]] || { sleep 0.2; continue; }
    xdo mousemove --window "$1" $(($2 + BUTTON_LEFT + (ink - 1) * button_step + BUTTON_WIDTH / 2)) \
      $(($3 + BUTTON_TOP + BUTTON_HEIGHT / 2)) click 1
    right=$((right + 1))
    [[ $right -ge $4 ]] && break
    sleep 0.4
  done
  echo "$right"
}

# What a window manager is told it may do with WINDOW: a fixed size, and the
# functions of _MOTIF_WM_HINTS (8 minimize, 16 maximize) as ALLOWED and
# FORBIDDEN bit sets.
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

# Whether a score file is five lines of a score, maybe a code, and CR LF.
check_five_lines() {  # FILE
  local lines line
  mapfile -t lines < <(sed 's/\r$/<CR>/' "$1")
  [[ ${#lines[@]} -eq 5 ]] || fail "score.dat has ${#lines[@]} lines, not 5"
  [[ $(tr -cd '\r' <"$1" | wc -c) -eq 5 ]] || fail "score.dat lines do not all end in CR LF"
  for line in "${lines[@]}"; do
    [[ $line =~ ^(\ [0-9]+\ |-[0-9]+\ )[a-z0-9-]*\<CR\>$ ]] || fail "bad line: $line"
  done
}

# Whether the score file holds one ranked score with its code, above FLOOR,
# over four empty slots; prints the score.
check_one_score() {  # FILE FLOOR
  local lines n
  check_five_lines "$1"
  mapfile -t lines < <(sed 's/\r$/<CR>/' "$1")
  for n in 1 2 3 4; do
    [[ ${lines[n]} == " 0 <CR>" ]] || fail "line $n is not an empty slot: ${lines[n]}"
  done
  [[ ${lines[0]} =~ ^\ ([0-9]+)\ [a-z]{6}\<CR\>$ && ${BASH_REMATCH[1]} -gt $2 ]] ||
    fail "first line holds no ranked score above $2: ${lines[0]}"
  echo "${BASH_REMATCH[1]}"
}

# Whether the game, `gpid`, ends within SECONDS with STATUS; its log is shown
# if not.
ended_within() {  # SECONDS STATUS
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
    no_unasked_box
    sleep 0.1
  done
  return 1
}

wait_for_file() {  # FILE SECONDS: until FILE is not empty
  local _
  for _ in $(seq $(($2 * 10))); do
    [[ -s $1 ]] && return 0
    no_unasked_box
    sleep 0.1
  done
  return 1
}
