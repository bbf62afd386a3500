#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite: the Release
# build, the same tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# a bounded fuzzing run of the score file reader, and the core cross-built
# for Windows, run under wine.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
source scripts/wine-prefix.sh

install_missing "${saihan_packages[@]}" "${saihan_test_packages[@]}"
SAIHAN_APT_OPTIONS=--no-install-recommends install_missing "${saihan_windows_packages[@]}"

build_preset default
ctest --preset default --output-on-failure

build_preset asan
ctest --preset asan --output-on-failure

build_preset fuzz
ctest --preset fuzz --output-on-failure

build_preset windows
wine_display
trap 'wineserver -k 2>/dev/null || true; kill "$wine_display_pid" 2>/dev/null || true' EXIT
wine_prefix "$PWD/build-windows/wine"
ctest --preset windows --output-on-failure
