#!/usr/bin/env bash
# Redraws saihan.png from glyph.svg with ImageMagick: the glyph, softened,
# cut from an orange-yellow-green-blue diagonal on dark grey.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
convert xc:'#ff8a00' xc:'#ffe000' xc:'#2ec840' xc:'#1e5cff' +append -filter triangle -resize '64x1!' "$tmp/stops.png"
convert -size 32x32 xc: "$tmp/stops.png" -fx 'v.p{(i+j)*63/62,0}' "$tmp/ink.png"
convert glyph.svg -colorspace gray -blur 0x0.7 "$tmp/mask.png"
convert -size 32x32 xc:'#3a3a3a' "$tmp/ink.png" "$tmp/mask.png" -composite -depth 8 -strip PNG24:saihan.png
