#!/usr/bin/env bash
# The committed icons are what ui/icon/make_icons.sh draws from glyph.svg
# today, at the sizes desktops and Windows ask for, with transparency round
# the icon's rounded square.
# Usage: icons.sh SOURCE_DIR
set -euo pipefail
icons=$1/ui/icon
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in rsvg-convert:librsvg2-bin icotool:icoutils compare:imagemagick; do
  command -v "${tool%%:*}" >/dev/null || fail "${tool%%:*} is missing (Debian package ${tool#*:})"
done

made=$work/made
mkdir "$made"
"$icons/make_icons.sh" "$made" || fail "make_icons.sh failed"
redraw="draw them again with ui/icon/make_icons.sh and commit them"

# Pixels that differ by more than 1 %: none. The encoders' bytes may change
# with a tool's version; the picture may not.
same_picture() {  # A B
  local differ
  differ=$(compare -metric AE -fuzz 1% "$1" "$2" null: 2>&1) || true
  [[ $differ == 0 ]]
}

committed=$(cd "$icons" && find hicolor -type f | sort)
fresh=$(cd "$made" && find hicolor -type f | sort)
[[ $committed == "$fresh" ]] || fail "the committed PNGs are not the ones make_icons.sh makes:"$'\n'"$committed"$'\n'"against"$'\n'"$fresh"
for size in 16 22 32 48 64 128 256; do
  png=hicolor/${size}x$size/apps/saihan.png
  [[ -f $icons/$png ]] || fail "no $png"
  same_picture "$icons/$png" "$made/$png" || fail "$png is not what glyph.svg draws; $redraw"
  read -r width height channels corner centre < <(convert "$icons/$png" -format \
    "%w %h %[channels] %[fx:p{0,0}.a] %[fx:p{w/2,h/2}.a]\n" info:)
  [[ "$width $height" == "$size $size" ]] || fail "$png is $width × $height"
  [[ $channels == srgba ]] || fail "$png has no transparency ($channels)"
  # At 16 pixels the rounded corner still covers an eighth of its pixel.
  awk -v corner="$corner" -v centre="$centre" 'BEGIN { exit !(corner < 0.25 && centre == 1) }' ||
    fail "$png: corner alpha $corner, centre alpha $centre; not a shape on a clear ground"
done

listing() { icotool --list "$1" | sed 's/--index=[0-9]* //'; }
expected=""
for size in 16 20 24 32 40 48 64 256; do
  expected+="--icon --width=$size --height=$size --bit-depth=32 --palette-size=0"$'\n'
done
[[ $(listing "$icons/saihan.ico")$'\n' == "$expected" ]] ||
  fail "saihan.ico holds"$'\n'"$(listing "$icons/saihan.ico")"$'\n'"not"$'\n'"$expected"
mkdir "$work/committed" "$work/fresh"
icotool --extract --output "$work/committed" "$icons/saihan.ico"
icotool --extract --output "$work/fresh" "$made/saihan.ico"
for image in "$work/fresh"/*.png; do
  same_picture "$work/committed/${image##*/}" "$image" ||
    fail "saihan.ico's ${image##*/} is not what glyph.svg draws; $redraw"
done
echo "icons: the PNGs and saihan.ico are glyph.svg's, at every size"
