#!/usr/bin/env bash
# Builds a release tree with Debian's hardening flags and makes the Debian packages from it:
# BUILD_DIR/package/{brevand,brevand-cli,tenvik}_<version>-<revision>_amd64.deb (CPack's DEB
# generator, one package per component; dependencies from dpkg-shlibdeps).
# Usage: scripts/package.sh [BUILD_DIR]   (default build/release; an existing tree is reused with
# the hardening turned on, a new one is built without the tests)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build/release}
if [ ! -f "$dir/CMakeCache.txt" ]; then
    bash scripts/setup.sh
    bash scripts/build.sh "$dir" -DBUILD_TESTING=OFF -DBREVAND_HARDENING=ON \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG"
else
    cmake -S . -B "$dir" -DBREVAND_HARDENING=ON >/dev/null
    cmake --build "$dir" --parallel "$(nproc)"
fi
rm -f "$dir"/package/*.deb
(cd "$dir" && cpack -G DEB --config CPackConfig.cmake >/dev/null)
ls "$dir"/package/*.deb
