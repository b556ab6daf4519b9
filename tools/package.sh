#!/usr/bin/env bash
# Builds the Debian package tovanefile_<version>_amd64.deb into the top folder of the source
# tree: installs what is missing, builds the preset `package` (the default build without the
# tests) and packs it with CPack, which strips the programs. `tools/package.sh BUILD-FOLDER`
# packs an existing build folder instead (the CI packs the build its tests ran on). Install
# the package with `apt install ./tovanefile_*.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
if [ $# -ge 1 ]; then
  build=$1
  cmake --build "$build"
else
  build=build-package
  cmake --preset package
  cmake --build --preset package
fi
rm -rf "$build/deb"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$build/deb"
rm -f tovanefile_*_amd64.deb
mv "$build"/deb/tovanefile_*_amd64.deb .
ls tovanefile_*_amd64.deb
