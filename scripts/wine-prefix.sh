# Sourced by test.sh: makes a wine prefix of the build's own, once, and
# starts a lasting wineserver so that each test costs a tenth of a second.
# Sets WINEPREFIX.
wine_prefix() {  # FOLDER
  export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  if [[ ! -f $WINEPREFIX/system.reg ]]; then
    setup_say "making a wine prefix in $WINEPREFIX..."
    wineboot -i >/dev/null 2>&1
  fi
  # Wine's services hold the output pipes open; given none, CTest never waits on them.
  wineserver -p >/dev/null 2>&1 </dev/null
  wine cmd /c exit >/dev/null 2>&1 </dev/null
}
