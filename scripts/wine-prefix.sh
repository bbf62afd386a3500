# Sourced by test.sh: makes a wine prefix of the build's own, once, under a
# lasting wineserver, so that each test costs a tenth of a second, not three.
# Sets WINEPREFIX.
wine_prefix() {  # FOLDER
  export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$WINEPREFIX"
  wineserver -k 2>/dev/null || true
  wineserver -p >/dev/null 2>&1 </dev/null
  if [[ ! -f $WINEPREFIX/system.reg ]]; then
    setup_say "making a wine prefix in $WINEPREFIX..."
    wineboot -i >/dev/null 2>&1 </dev/null
  fi
  # Started here with no pipes of CTest's to hold, wine's services never
  # keep CTest waiting.
  wine cmd /c exit >/dev/null 2>&1 </dev/null
}
