#!/usr/bin/env bash
# Scale benchmark: brevand-cli replace --no-backup on a tree of 200,000 files in 20,000 folders
# (200 dropped files) and on one of 2,000,000 files in 200,000 folders (2,000 dropped files),
# each against `find TREE -type f` and `fdfind -u` (2 threads, and 8) in the same run, warm and
# cold cache (cold needs root: the caches are dropped before each run), median wall time and
# peak resident memory of ROUNDS rounds. Prints each tree's figures and the goals' ratios.
# Usage: bench/scale/run.sh [ROUNDS]
#   BENCH_TREES: where the two trees are made once and kept (default /var/tmp/brevand-bench,
#   outside the repository: the large one is 2,000,000 inodes).
set -euo pipefail
cd "$(dirname "$0")/../.."
rounds=${1:-3}
build=build/bench
trees=${BENCH_TREES:-/var/tmp/brevand-bench}
bash scripts/setup.sh --bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBREVAND_BUILD_GUI=OFF \
    -DBREVAND_BENCH=ON >/dev/null
cmake --build "$build" --target brevand-cli --parallel "$(nproc)" >/dev/null
mkdir -p "$trees"
python3 bench/engine/make_tree.py "$trees/200k"
python3 bench/engine/make_tree.py "$trees/2m" 2000000 200000 2000 0
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
small=$(python3 bench/scale/measure.py "$build/app/cli/brevand-cli" "$trees/200k" "$rounds" "$home" | tail -1)
large=$(python3 bench/scale/measure.py "$build/app/cli/brevand-cli" "$trees/2m" "$rounds" "$home" | tail -1)
python3 bench/scale/report.py "$small" "$large"
