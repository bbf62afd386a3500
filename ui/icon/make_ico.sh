#!/usr/bin/env bash
# Writes saihan.ico from saihan.png for the Windows program: one 32 × 32
# image, 24-bit colour with a 1-bit mask (all opaque: the ground is part of
# the icon).
set -euo pipefail
cd "$(dirname "$0")"
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16 & 65535)); }
size=32
pixels=$((size * size * 3))           # rows of 96 bytes: already 4-byte aligned
mask=$((size * 4))                    # 1 bit a pixel, rows padded to 4 bytes
image=$((40 + pixels + mask))
{
  le16 0; le16 1; le16 1                                   # ICONDIR: one icon
  printf '\x20\x20\x00\x00'; le16 1; le16 24; le32 $image; le32 22
  le32 40; le32 $size; le32 $((size * 2)); le16 1; le16 24  # BITMAPINFOHEADER
  le32 0; le32 $((pixels + mask)); le32 0; le32 0; le32 0; le32 0
  convert saihan.png -flip -depth 8 BGR:-                   # bottom-up rows
  head -c "$mask" /dev/zero
} >saihan.ico
