#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the whole suite in a normal build, the
# Debian package made from that build and checked, then everything without widgets again under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

# The release tree has Debian's hardening flags, as the packages made from it must.
# Tests need no debugger's information: without it the two builds take a good part less time.
# The sanitizer build keeps line tables (-g1) for the places its reports name, and is optimised at
# -O1 only: it compiles in a good part less time, and its tests are a small share of the run.
echo "== build and test (release) =="
bash scripts/build.sh build/release -DBREVAND_HARDENING=ON \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG"
ctest --test-dir build/release --output-on-failure --parallel "$jobs" --timeout 300

echo "== Debian packages (made from the release tree, unpacked, run and checked) =="
bash scripts/package.sh build/release
bash scripts/check_package.sh build/release/package

echo "== build and test (address and undefined-behaviour sanitizers, no widgets) =="
bash scripts/build.sh build/asan -DBREVAND_SANITIZE=ON -DBREVAND_BUILD_GUI=OFF \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build/asan --output-on-failure --parallel "$jobs" --timeout 600
