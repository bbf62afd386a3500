#!/usr/bin/env bash
# Draws the program's icons from glyph.svg, their one drawing, with Debian's
# rsvg-convert (librsvg2-bin) and icotool (icoutils): a PNG with transparency
# at each size desktops ask for, in the folders of the freedesktop icon theme,
# and saihan.ico for the Windows program, holding the sizes Windows shows at
# every scale, 256 as PNG. The results are committed, so that neither build
# needs these tools and the Windows program's bytes do not follow their
# versions; the test icons_are_drawn_from_the_glyph draws them afresh and
# compares.
# Usage: make_icons.sh [FOLDER]   (FOLDER: where to write; this one if none)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
desktop_sizes=(16 22 32 48 64 128 256)
windows_sizes=(16 20 24 32 40 48 64)
for size in "${desktop_sizes[@]}" "${windows_sizes[@]}"; do
  [[ -e $tmp/$size.png ]] || rsvg-convert --width "$size" --height "$size" "$here/glyph.svg" --output "$tmp/$size.png"
done
for size in "${desktop_sizes[@]}"; do
  mkdir -p "$out/hicolor/${size}x$size/apps"
  cp "$tmp/$size.png" "$out/hicolor/${size}x$size/apps/saihan.png"
done
ico=()
for size in "${windows_sizes[@]}"; do ico+=("$tmp/$size.png"); done
icotool --create --output "$out/saihan.ico" "${ico[@]}" --raw "$tmp/256.png"
