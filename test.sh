#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite: the Release
# build, the same tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# a bounded fuzzing run of the score file reader, and the Windows program
# cross-built and tested under wine. Afterwards the temporary folder must
# hold nothing of the suite's.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
source scripts/wine-prefix.sh

install_missing "${saihan_packages[@]}" "${saihan_test_packages[@]}" --no-recommends "${saihan_windows_packages[@]}"

private_runtime_folder
TMPDIR=$(mktemp -d)
export TMPDIR
chmod 755 "$TMPDIR" # the tests' players must reach their folders inside it
wine_display_pid=
finish() {
  wineserver -k 2>/dev/null || true
  [[ -n $wine_display_pid ]] && kill "$wine_display_pid" 2>/dev/null || true
  rm -rf "$TMPDIR" ${saihan_runtime_folder:+"$saihan_runtime_folder"}
}
trap finish EXIT

# Most cases wait on windows, timers and wine rather than compute, so even a
# machine of two cores runs four at a time.
jobs=$(nproc)
((jobs >= 4)) || jobs=4

build_preset default
ctest --preset default --output-on-failure -j "$jobs"

build_preset asan
ctest --preset asan --output-on-failure -j "$jobs"

build_preset fuzz
ctest --preset fuzz --output-on-failure

build_preset windows
wine_display
wine_prefix "$PWD/build-windows/wine"
ctest --preset windows --output-on-failure -j "$jobs"

wineserver -k 2>/dev/null || true
left=$(find "$TMPDIR" -mindepth 1 -maxdepth 1 -name 'saihan-*' | head -n 5)
if [[ -n $left ]]; then
  setup_say "the tests left these in the temporary folder:"
  echo "$left" >&2
  exit 1
fi
