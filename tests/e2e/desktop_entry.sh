#!/usr/bin/env bash
# The portable folder as a desktop meets it. The quoting of the entry's
# paths, for names that no install can make too; then real installs into
# folders named with a space, %, $, ", ` and Japanese letters: each entry
# passes desktop-file-validate and names the folder's program and icon as a
# launcher reads them, and GLib's launcher starts the game from it, in a
# window of the class the entry names. A folder with a backslash is refused.
# Usage: desktop_entry.sh BUILD_DIR
set -euo pipefail
build=$1
unset DESTDIR
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
for tool in desktop-file-validate:desktop-file-utils gio:libglib2.0-bin xev:x11-utils; do
  command -v "${tool%%:*}" >/dev/null || fail "${tool%%:*} is missing (Debian package ${tool#*:})"
done

# Whether ENTRY passes desktop-file-validate without a word, and a launcher
# reading it runs PROGRAM alone (and shows ICON).
check_entry() {  # ENTRY PROGRAM [ICON]
  local said
  said=$(desktop-file-validate "$1" 2>&1) && [[ -z $said ]] || fail "desktop-file-validate on $1: $said"
  /usr/bin/python3 "$here/desktop_exec.py" "$@" || fail "the entry does not name its program as a launcher reads it"
}

paths=(
  "/opt/my 100% games/saihan"
  '/opt/cost $HOME `date`/saihan'
  '/opt/say "hi" \ back/saihan'
  "/opt/彩判 ゲーム/saihan"
  "/opt/it's a;b=c #d (e) <f> |g& ~h *?/saihan"
  $'/opt/a\ttab and a\nnew line/saihan'
)
for path in "${paths[@]}"; do
  cmake -DPROGRAM="$path" -DOUT="$work/quoted.desktop" -P "$here/desktop_entry_for.cmake" ||
    fail "could not write an entry for $path"
  check_entry "$work/quoted.desktop" "$path"
done

folders=("my 100% games" 'cost $HOME `date`' 'say "hi"' "彩判 ゲーム" '彩判 100% $HOME `date` "hi"')
for name in "${folders[@]}"; do
  folder=$work/$name
  cmake --install "$build" --prefix "$folder" >"$work/install.log" 2>&1 ||
    fail "cmake --install into $folder failed: $(cat "$work/install.log")"
  for file in saihan score.dat LICENSE icons/hicolor/scalable/apps/saihan.svg \
    icons/hicolor/{16x16,22x22,32x32,48x48,64x64,128x128,256x256}/apps/saihan.png; do
    [[ -f $folder/$file ]] || fail "$folder holds no $file"
  done
  check_entry "$folder/saihan.desktop" "$folder/saihan" "$folder/icons/hicolor/scalable/apps/saihan.svg"
done
grep -qx 'StartupNotify=true' "$folder/saihan.desktop" || fail "the entry does not ask for launch feedback"
wm_class=$(sed -n 's/^StartupWMClass=//p' "$folder/saihan.desktop")
[[ -n $wm_class ]] || fail "the entry names no StartupWMClass"

status=0
cmake --install "$build" --prefix "$work/back\\slash" >"$work/install.log" 2>&1 || status=$?
[[ $status -ne 0 ]] && grep -q 'backslash' "$work/install.log" || fail "a folder with a backslash was not refused: $(cat "$work/install.log")"
[[ ! -e $work/back && ! -e "$work/back\\slash" ]] || fail "the refused install left a folder"

start_xvfb 640x480
export DISPLAY=:$xvfb_display
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

# The game a launcher started is found by its window; which program it runs,
# by its process.
launched_window() {  # PROGRAM
  local _ wid pid
  for _ in $(seq 300); do
    for wid in $(xdo search --all --onlyvisible --name '^彩判$' 2>/dev/null); do
      pid=$(xdo getwindowpid "$wid" 2>/dev/null) || continue
      [[ $(readlink "/proc/$pid/exe") == "$1" ]] && { echo "$wid $pid"; return 0; }
    done
    no_unasked_box
    sleep 0.1
  done
  return 1
}

for name in "${folders[@]}"; do
  folder=$work/$name
  gio launch "$folder/saihan.desktop" 2>"$work/gio.log" || fail "gio launch failed: $(cat "$work/gio.log")"
  read -r wid gpid < <(launched_window "$folder/saihan") ||
    fail "gio launch started no game from $folder: $(cat "$work/gio.log")"
  class=$(xprop -id "$wid" WM_CLASS | sed -n 's/.*", "\(.*\)"$/\1/p')
  [[ $class == "$wm_class" ]] || fail "the window's class is '$class', the entry's StartupWMClass '$wm_class'"
  end_process "$gpid"
  gpid=
done

# Started under another name, with a launch to end: the class stays the
# entry's, and the game tells the desktop its launch is over when it shows.
cp "$folder/saihan" "$folder/彩判-copy"
xev -root -event property >"$work/root.log" 2>&1 &
pids+=("$!")
for _ in $(seq 50); do
  [[ -s $work/root.log ]] && break
  sleep 0.1
done
"${probed[@]}" DESKTOP_STARTUP_ID=saihan-test_TIME0 "$folder/彩判-copy" 2>"$work/game.log" &
gpid=$!
wid=$(window_of 彩判 "$gpid") || fail "the renamed program showed no window"
class=$(xprop -id "$wid" WM_CLASS | sed -n 's/.*", "\(.*\)"$/\1/p')
[[ $class == "$wm_class" ]] || fail "renamed, the window's class is '$class', not '$wm_class'"
for _ in $(seq 50); do
  grep -q '_NET_STARTUP_INFO' "$work/root.log" && break
  sleep 0.1
done
grep -q '_NET_STARTUP_INFO' "$work/root.log" || fail "the game never told the desktop that its launch was over"
echo "desktop entry: valid and whole in every folder, launched by gio, class $wm_class"
