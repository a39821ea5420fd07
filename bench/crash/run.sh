#!/usr/bin/env bash
# The crash-consistency sweep: tests/crash/crash_consistency.py with many more kill points than
# the test suite's run, each seed a tree of its own: brevand-cli replace and undo killed at
# POINTS calls of each file-changing system call (0, the default: at every call a clean run
# makes), then the tree, the record, history, undo and a second undo checked.
# Usage: bench/crash/run.sh [BUILD_DIR] [POINTS] [SEEDS]   (defaults: build/release 0 3)
# Exit status: 0 when every kill point of every seed passed, 1 otherwise.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
points=${2:-0}
seeds=${3:-3}

cmake --build "$build" --target brevand-cli >/dev/null
cli="$(realpath "$build/app/cli/brevand-cli")"
status=0
for seed in $(seq "$seeds"); do
    echo "== seed $seed =="
    python3 -B tests/crash/crash_consistency.py --brevand-cli "$cli" --points-per-syscall "$points" \
        --seed "$seed" --jobs "$(nproc)" || status=1
done
exit "$status"
