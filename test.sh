#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite: the Release
# build, the same tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# and a bounded fuzzing run of the score file reader.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

install_missing "${saihan_packages[@]}" "${saihan_test_packages[@]}"

build_preset default
ctest --preset default --output-on-failure

build_preset asan
ctest --preset asan --output-on-failure

build_preset fuzz
ctest --preset fuzz --output-on-failure
