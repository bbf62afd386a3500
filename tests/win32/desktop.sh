# Sourced by the scripts that show the Windows program: readies the wine
# prefix in WINEPREFIX for windows without a window manager.
wine_desktop() {
  local reg fonts
  reg=$(mktemp --suffix=.reg)
  # regedit reads Unicode only as UTF-16LE with a byte-order mark.
  { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$(dirname "${BASH_SOURCE[0]}")/desktop.reg"; } >"$reg"
  LC_ALL=C.UTF-8 WINEDEBUG=-all wine regedit /S "$(winepath -w "$reg" 2>/dev/null)" >/dev/null 2>&1 </dev/null
  rm -f "$reg"
  # This wine does not load its own fonts folder: without Marlett the caption
  # buttons draw as letters.
  fonts=$WINEPREFIX/drive_c/windows/Fonts
  mkdir -p "$fonts"
  [[ -e $fonts/marlett.ttf ]] || ln -s /usr/share/wine/fonts/marlett.ttf "$fonts/marlett.ttf"
}
