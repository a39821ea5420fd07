#!/usr/bin/env bash
# Folder listing benchmark: FUList::getFiles on a tree of 200,000 files in 20,000 folders against
# `find TREE -type f > /dev/null`, warm cache, interleaved, median of ROUNDS; prints the ratio.
# Usage: bench/listing/run.sh [ROUNDS]
#   BENCH_BUILD: build folder (default build/bench); BENCH_TREE: the tree (default
#   build/bench/listing-tree, made once and reused).
set -euo pipefail
cd "$(dirname "$0")/../.."
rounds=${1:-7}
build=${BENCH_BUILD:-build/bench}
tree=${BENCH_TREE:-$build/listing-tree}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBREVAND_BUILD_GUI=OFF \
    -DBREVAND_BENCH=ON >/dev/null
cmake --build "$build" --target bench_listing --parallel "$(nproc)" >/dev/null
"$build/bench/listing/bench_listing" --make "$tree" "$rounds"
