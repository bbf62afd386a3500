# Sourced by test.sh and bench/win32/run.sh: makes a wine prefix of the
# build's own, once, under a lasting wineserver, so that each test costs a
# tenth of a second, not three. Sets WINEPREFIX.

# Starts the X server that every wine program of the prefix shows on, and
# sets DISPLAY to it. It must come first: the first wine program to start
# starts the prefix's desktop, which keeps the display it found, or none,
# for every program that starts while it lasts. With -noreset the server
# stays as it is when its last client leaves: a reset would drop a program
# that is connecting at that moment, and wine's X driver then ends it.
wine_display() {
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  wine_display_pid=$!
  if ! read -r wine_display_number <"$fifo"; then
    rm -f "$fifo"
    setup_say "Xvfb did not start for wine's display"
    return 1
  fi
  rm -f "$fifo"
  export DISPLAY=:$wine_display_number
}

# Wine runs in a UTF-8 locale of its own, whatever the caller's: outside one
# it cannot name a prefix whose path is not ASCII (wineboot then ends with
# status 53, "could not load kernel32.dll"), nor make a Japanese file name.
wine_prefix() {  # FOLDER
  export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$WINEPREFIX"
  wineserver -k 2>/dev/null || true
  LC_ALL=C.UTF-8 wineserver -p >/dev/null 2>&1 </dev/null
  if [[ ! -f $WINEPREFIX/system.reg ]]; then
    setup_say "making a wine prefix in $WINEPREFIX..."
    wine_quietly wineboot -i >/dev/null
  fi
  wine_desktop
  # Started here with no pipes of CTest's to hold, wine's services never
  # keep CTest waiting.
  wine_quietly wine cmd /c exit >/dev/null
}

# Runs a wine program with wine's addresses fixed (scripts/wine-run says
# why); its standard output passes. What wine says is shown only if it fails.
wine_quietly() {  # COMMAND [ARGS...]
  local log status=0
  log=$(mktemp)
  LC_ALL=C.UTF-8 WINEDEBUG=-all,err+all setarch -R "$@" 2>"$log" </dev/null || status=$?
  if ((status != 0)); then
    tail -n 30 "$log" >&2
    setup_say "$1 ended with status $status, so the wine prefix is not ready"
  fi
  rm -f "$log"
  return "$status"
}

# Readies the prefix for windows shown without a window manager, in Japanese.
wine_desktop() {
  local reg dos fonts status=0
  reg=$(mktemp --suffix=.reg)
  # regedit reads Unicode only as UTF-16LE with a byte-order mark.
  { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$(dirname "${BASH_SOURCE[0]}")/wine-desktop.reg"; } >"$reg"
  dos=$(wine_quietly winepath -w "$reg") &&
    wine_quietly wine regedit /S "$dos" >/dev/null || status=$?
  rm -f "$reg"
  ((status == 0)) || return "$status"
  # This wine does not load its own fonts folder: without Marlett the caption
  # buttons draw as letters.
  fonts=$WINEPREFIX/drive_c/windows/Fonts
  mkdir -p "$fonts"
  [[ -e $fonts/marlett.ttf ]] || ln -sf /usr/share/wine/fonts/marlett.ttf "$fonts/marlett.ttf"
}
