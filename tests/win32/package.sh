#!/usr/bin/env bash
# Makes saihan-windows.zip with CPack and checks what a player unpacks: one
# folder with saihan.exe, an empty score.dat and the README in CR LF lines.
# Usage: package.sh BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/../e2e/lib.sh"
cpack -G ZIP -B "$work/out" --config "$1/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
zip=$work/out/saihan-windows.zip
[[ -f $zip ]] || fail "no saihan-windows.zip"
mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$zip")
listing=$(cd "$work/unpacked" && find . -type f | sort | tr '\n' ' ')
[[ $listing == "./saihan-windows/README.txt ./saihan-windows/saihan.exe ./saihan-windows/score.dat " ]] ||
  fail "the zip holds: $listing"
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
echo "package: $(stat -c %s "$zip") bytes, $(stat -c %s "$folder/saihan.exe") of them saihan.exe unpacked"
