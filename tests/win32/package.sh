#!/usr/bin/env bash
# Checks what a player unpacks from saihan-windows.zip: one folder with
# saihan.exe, an empty score.dat, the README and the licence in CR LF lines;
# and that nothing in it depends on when it was built.
# Usage: package.sh BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/../e2e/lib.sh"
build=$(realpath "$1")
zip=$build/saihan-windows.zip
[[ -f $zip ]] || fail "no saihan-windows.zip"
mkdir "$work/unpacked"
# Outside a UTF-8 locale cmake's tar unpacks nothing from a zip whose path is
# not ASCII, and says nothing.
(cd "$work/unpacked" && LC_ALL=C.UTF-8 cmake -E tar xf "$zip")
listing=$(cd "$work/unpacked" && find . -type f | sort | tr '\n' ' ')
[[ $listing == "./saihan-windows/LICENSE.txt ./saihan-windows/README.txt ./saihan-windows/saihan.exe ./saihan-windows/score.dat " ]] ||
  fail "the zip holds: $listing"
# The same commit gives the same bytes: no time stamp in the program's header,
# and one time, the commit's, for every file of the zip.
header=$(od -An -tu4 -j60 -N4 "$build/app/win32/saihan.exe" | tr -d ' ')
[[ $(od -An -tu4 -j$((header + 8)) -N4 "$build/app/win32/saihan.exe" | tr -d ' ') -eq 0 ]] ||
  fail "saihan.exe carries the time it was linked"
times=$(cd "$work/unpacked" && find . -mindepth 1 -printf '%T@\n' | sort -u | wc -l)
[[ $times -eq 1 ]] || fail "the zip's files carry $times different times"
folder=$work/unpacked/saihan-windows
[[ ! -s $folder/score.dat ]] || fail "score.dat is not empty"
[[ $(head -c 2 "$folder/saihan.exe") == MZ ]] || fail "saihan.exe is not a Windows program"
# Wine runs a program alike with or without these, so they are checked here:
# per-monitor DPI awareness, the common controls of version 6, no elevation.
for setting in '<dpiAwareness[^>]*>PerMonitorV2<' 'name="Microsoft.Windows.Common-Controls" version="6' \
  'requestedExecutionLevel level="asInvoker"'; do
  grep -aq -- "$setting" "$folder/saihan.exe" || fail "saihan.exe's manifest lacks $setting"
done
lines=$(wc -l <"$folder/README.txt")
[[ $(tr -cd '\r' <"$folder/README.txt" | wc -c) -eq $lines ]] || fail "README.txt lines do not all end in CR LF"
grep -q '遊び方' "$folder/README.txt" && grep -q 'How to play' "$folder/README.txt" ||
  fail "README.txt lacks its Japanese or English part"
grep -q '^MIT License' "$folder/LICENSE.txt" || fail "LICENSE.txt is not the licence"
echo "package: $(stat -c %s "$zip") bytes, $(stat -c %s "$folder/saihan.exe") of them saihan.exe unpacked"
