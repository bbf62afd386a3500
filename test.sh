#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

install_missing "${saihan_packages[@]}" "${saihan_test_packages[@]}"
build_preset default
ctest --preset default --output-on-failure
