#!/usr/bin/env bash
# Batch benchmark: a tree of 200,000 files in 20,000 folders and 200 dropped files with one to
# five matches each, on a warm cache. Measured in the same run, interleaved, median of ROUNDS:
#   a) brevand-cli replace with backup on;
#   b) find TREE -type f, the cost of listing alone;
#   c) the same job without backup in one Python process (bench/engine/reference.py).
# Prints a/b and a/c, then the second-batch figure: bench_engine run ROUNDS times, each run a
# process of its own (a new, empty listing cache), and the median of its ratios.
# Usage: bench/engine/run.sh [ROUNDS]   (tree kept in build/bench/engine-tree; BENCH_TREE overrides)
set -euo pipefail
cd "$(dirname "$0")/../.."
rounds=${1:-5}
build=build/bench
tree=${BENCH_TREE:-$build/engine-tree}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBREVAND_BUILD_GUI=OFF >/dev/null
cmake --build "$build" --target brevand-cli bench_engine --parallel "$(nproc)" >/dev/null
python3 bench/engine/make_tree.py "$tree"
tree=$(cd "$tree" && pwd)
cli=$build/app/cli/brevand-cli

now() { date +%s.%N; }
elapsed() { python3 -c "print(f'{$2 - $1:.6f}')"; }
median() { python3 -c "import statistics,sys; print(f'{statistics.median(map(float, sys.argv[1:])):.4f}')" "$@"; }

export HOME=$build/bench-home  # brevand-cli replace touches no preference, but stay apart
mkdir -p "$HOME"
find "$tree" -type f >/dev/null  # warm the cache
a=(); b=(); c=()
# Each measurement starts with no write pending (sync, not timed), so none pays for another's.
for round in $(seq "$rounds"); do
    sync
    t0=$(now); "$cli" replace --search "$tree/search" "$tree/drop" >/dev/null; t1=$(now)
    a+=("$(elapsed "$t0" "$t1")")
    rm -rf "$tree/search/Backup Files "*
    sync
    t0=$(now); find "$tree/search" -type f >/dev/null; t1=$(now)
    b+=("$(elapsed "$t0" "$t1")")
    sync
    c+=("$(python3 bench/engine/reference.py "$tree/search" "$tree/drop" | cut -d' ' -f1)")
done
ma=$(median "${a[@]}"); mb=$(median "${b[@]}"); mc=$(median "${c[@]}")
echo "a) brevand-cli replace, backup on: median ${ma} s  (${a[*]})"
echo "b) find -type f:                   median ${mb} s  (${b[*]})"
echo "c) Python reference, no backup:    median ${mc} s  (${c[*]})"
python3 -c "print(f'a/b = {$ma / $mb:.2f} (goal at most 2.0)   a/c = {$ma / $mc:.2f} (goal at most 0.6)')"
ratios=()
for round in $(seq "$rounds"); do
    line=$("$build/bench/engine/bench_engine" "$tree")
    echo "   $line"
    ratios+=("${line##* }")
done
echo "second batch / first batch: median $(median "${ratios[@]}") (goal at most 0.2)  (${ratios[*]})"
