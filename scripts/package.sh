#!/usr/bin/env bash
# Builds a release tree and makes the Debian package from it: BUILD_DIR/package/
# brevand_<version>_amd64.deb (CPack's DEB generator; dependencies from dpkg-shlibdeps).
# Usage: scripts/package.sh [BUILD_DIR]   (default build/release; an existing tree is reused, a new
# one is built without the tests)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build/release}
if [ ! -f "$dir/CMakeCache.txt" ]; then
    bash scripts/setup.sh
    bash scripts/build.sh "$dir" -DBUILD_TESTING=OFF -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG"
else
    cmake --build "$dir" --parallel "$(nproc)"
fi
(cd "$dir" && cpack -G DEB --config CPackConfig.cmake >/dev/null)
ls "$dir"/package/brevand_*_amd64.deb
