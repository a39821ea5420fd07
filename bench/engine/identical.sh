#!/usr/bin/env bash
# Leaving identical files alone: on the batch benchmark's tree (200,000 files in 20,000 folders,
# 200 dropped files with 591 matches; bench/engine/make_tree.py) with every match already holding
# its dropped file's bytes, measured interleaved on a warm cache, median of ROUNDS:
#   a) brevand-cli replace --skip-identical (backup on: every match compared, none written);
#   b) brevand-cli replace --dry-run of the same job (the walk and a look at each match).
# Prints a/b (goal at most 1.2).
# Usage: bench/engine/identical.sh [ROUNDS]   (tree kept in build/bench/identical-tree;
# BENCH_IDENTICAL_TREE overrides; it is made identical once and stays so)
set -euo pipefail
cd "$(dirname "$0")/../.."
rounds=${1:-5}
build=build/bench
tree=${BENCH_IDENTICAL_TREE:-$build/identical-tree}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBREVAND_BUILD_GUI=OFF \
    -DBREVAND_BENCH=ON >/dev/null
cmake --build "$build" --target brevand-cli --parallel "$(nproc)" >/dev/null
python3 bench/engine/make_tree.py "$tree"
tree=$(cd "$tree" && pwd)
cli=$build/app/cli/brevand-cli

now() { date +%s.%N; }
elapsed() { python3 -c "print(f'{$2 - $1:.6f}')"; }
median() { python3 -c "import statistics,sys; print(f'{statistics.median(map(float, sys.argv[1:])):.4f}')" "$@"; }

export HOME=$build/bench-home
export XDG_DATA_HOME=$HOME/data
mkdir -p "$HOME"
# Every match takes its dropped file's bytes once; from then on each is up to date.
"$cli" replace --quiet --no-backup --search "$tree/search" "$tree/drop" >/dev/null
left=$("$cli" replace --dry-run --skip-identical --search "$tree/search" "$tree/drop" |
    grep 'already up to date' || true)
echo "every match identical: ${left:-none up to date}"
find "$tree" -type f >/dev/null  # warm the cache
a=(); b=()
for round in $(seq "$rounds"); do
    sync
    t0=$(now)
    "$cli" replace --skip-identical --search "$tree/search" "$tree/drop" >/dev/null
    t1=$(now)
    a+=("$(elapsed "$t0" "$t1")")
    sync
    t0=$(now); "$cli" replace --dry-run --search "$tree/search" "$tree/drop" >/dev/null; t1=$(now)
    b+=("$(elapsed "$t0" "$t1")")
done
rm -rf "$XDG_DATA_HOME/brevand/journal"
ma=$(median "${a[@]}"); mb=$(median "${b[@]}")
echo "a) replace --skip-identical:  median ${ma} s  (${a[*]})"
echo "b) replace --dry-run:         median ${mb} s  (${b[*]})"
python3 -c "print(f'a/b = {$ma / $mb:.2f} (goal at most 1.2)')"
