#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the whole suite in a normal build,
# then everything without widgets again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

echo "== build and test (release) =="
bash scripts/build.sh build/release
ctest --test-dir build/release --output-on-failure --parallel "$jobs" --timeout 300

echo "== build and test (address and undefined-behaviour sanitizers, no widgets) =="
bash scripts/build.sh build/asan -DBREVAND_SANITIZE=ON -DBREVAND_BUILD_GUI=OFF -DBREVAND_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build/asan --output-on-failure --parallel "$jobs" --timeout 600
