# Sourced by test.sh and bench/win32/run.sh: makes a wine prefix of the
# build's own, once, under a lasting wineserver, so that each test costs a
# tenth of a second, not three. Sets WINEPREFIX.

# Starts the X server that every wine program of the prefix shows on, and
# sets DISPLAY to it. It must come first: the first wine program to start
# starts the prefix's desktop, which keeps the display it found, or none,
# for every program that starts while it lasts.
wine_display() {
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  wine_display_pid=$!
  read -r wine_display_number <"$fifo"
  rm -f "$fifo"
  export DISPLAY=:$wine_display_number
}

wine_prefix() {  # FOLDER
  export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$WINEPREFIX"
  wineserver -k 2>/dev/null || true
  wineserver -p >/dev/null 2>&1 </dev/null
  if [[ ! -f $WINEPREFIX/system.reg ]]; then
    setup_say "making a wine prefix in $WINEPREFIX..."
    wineboot -i >/dev/null 2>&1 </dev/null
  fi
  wine_desktop
  # Started here with no pipes of CTest's to hold, wine's services never
  # keep CTest waiting.
  wine cmd /c exit >/dev/null 2>&1 </dev/null
}

# Readies the prefix for windows shown without a window manager, in Japanese.
wine_desktop() {
  local reg fonts
  reg=$(mktemp --suffix=.reg)
  # regedit reads Unicode only as UTF-16LE with a byte-order mark.
  { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$(dirname "${BASH_SOURCE[0]}")/wine-desktop.reg"; } >"$reg"
  LC_ALL=C.UTF-8 wine regedit /S "$(winepath -w "$reg" 2>/dev/null)" >/dev/null 2>&1 </dev/null
  rm -f "$reg"
  # This wine does not load its own fonts folder: without Marlett the caption
  # buttons draw as letters.
  fonts=$WINEPREFIX/drive_c/windows/Fonts
  mkdir -p "$fonts"
  [[ -e $fonts/marlett.ttf ]] || ln -sf /usr/share/wine/fonts/marlett.ttf "$fonts/marlett.ttf"
}
