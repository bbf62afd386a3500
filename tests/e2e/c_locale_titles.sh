#!/usr/bin/env bash
# The real program started with no locale set (LANG, LC_ALL and the rest
# unset: the C locale, as under cron, a bare ssh or a service): both of X's
# title properties of its windows still read back as their Japanese titles.
# The older one, WM_NAME, is written in the encoding of the program's
# character type, which the C locale cannot give Japanese in.
# Usage: c_locale_titles.sh PROGRAM
set -euo pipefail
program=$1
source "$(dirname "$0")/lib.sh"

start_xvfb 640x480
export DISPLAY=:$xvfb_display
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

# Found by its process, not its title: a garbled title would match nothing.
# Fails at once if the program has ended.
shown_window_of() {  # PID
  local _ wid
  for _ in $(seq 300); do
    wid=$(xdo search --all --onlyvisible --pid "$1" 2>/dev/null | tail -n 1) || true
    [[ -n $wid ]] && { echo "$wid"; return 0; }
    kill -0 "$1" 2>/dev/null || return 1
    no_unasked_box
    sleep 0.1
  done
  return 1
}

# xprop decodes either property into its own locale's text.
title_property() {  # WINDOW PROPERTY
  LC_ALL=C.UTF-8 xprop -id "$1" "$2" | sed -n 's/^[^=]* = "\(.*\)"$/\1/p'
}

no_locale=(-u LANG -u LANGUAGE)
for variable in $(compgen -e | grep '^LC_' || true); do no_locale+=(-u "$variable"); done

# The score file each start finds, and the window it then shows.
cases=(
  "score.dat empty|彩判"
  "score.dat missing|エラー"
)
for case in "${cases[@]}"; do
  IFS='|' read -r file title <<<"$case"
  folder=$work/${file// /-}
  mkdir "$folder"
  cp "$program" "$folder/saihan"
  [[ $file == *empty ]] && : >"$folder/score.dat"
  "${probed[@]}" env "${no_locale[@]}" "$folder/saihan" 2>"$work/game.log" &
  gpid=$!
  [[ $title == エラー ]] && allow_boxes_of "$gpid"
  wid=$(shown_window_of "$gpid") || fail "$file: no window shown"
  for property in WM_NAME _NET_WM_NAME; do
    read=$(title_property "$wid" "$property")
    [[ $read == "$title" ]] || fail "$file: $property reads '$read', not '$title' ($(xprop -id "$wid" "$property"))"
  done
  kill "$gpid"
  wait "$gpid" 2>/dev/null || true
  gpid=
done
echo "titles in the C locale: passed"
