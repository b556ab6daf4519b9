#!/usr/bin/env bash
# Installs what is missing, builds (warnings shown; `-DTOVANE_WERROR=ON` makes them errors) and
# runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset ci
cmake --build --preset ci
ctest --preset ci -j2 --timeout 600
