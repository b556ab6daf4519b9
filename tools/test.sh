#!/usr/bin/env bash
# Installs what is missing, builds (warnings shown; `-DTOVANE_WERROR=ON` makes them errors) and
# runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset ci
cmake --build --preset ci
# A test that fails is run once more before it counts: SANE's test backend can deadlock now
# and then when a scan is cancelled (its reader thread is cancelled inside malloc), which
# hangs one scanner test until the time-out. Such a hang is the backend's, not ours; a test
# of ours that fails does so twice.
ctest --preset ci -j2 --timeout 300 --repeat until-pass:2
