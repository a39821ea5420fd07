#!/usr/bin/env bash
# Batch benchmark: a tree of 200,000 files in 20,000 folders and 200 dropped files with one to
# five matches each, on a warm cache. Measured in the same run, interleaved, median of ROUNDS:
#   a) brevand-cli replace with backup on;
#   b) find TREE -type f, the cost of listing alone;
#   c) the same job without backup in one Python process (bench/engine/reference.py);
#   d) brevand-cli undo --last of the batch a) made (every original back from its backup);
#   e) brevand-cli replace --dry-run of the same job (plans it, changes nothing);
#   f) the same dry run with --ignore-case (every listed name case-folded).
# Prints a/b, a/c, d/a, e/b and f/e, then the second-batch figure: bench_engine run ROUNDS times,
# each run a process of its own (a new, empty listing cache), and the median of its ratios; then
# what the batch's record costs: bench_engine --one-batch with and without a journal, alternated.
# Usage: bench/engine/run.sh [ROUNDS]   (tree kept in build/bench/engine-tree; BENCH_TREE overrides)
set -euo pipefail
cd "$(dirname "$0")/../.."
rounds=${1:-5}
build=build/bench
tree=${BENCH_TREE:-$build/engine-tree}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBREVAND_BUILD_GUI=OFF \
    -DBREVAND_BENCH=ON >/dev/null
cmake --build "$build" --target brevand-cli bench_engine --parallel "$(nproc)" >/dev/null
python3 bench/engine/make_tree.py "$tree"
tree=$(cd "$tree" && pwd)
cli=$build/app/cli/brevand-cli

now() { date +%s.%N; }
elapsed() { python3 -c "print(f'{$2 - $1:.6f}')"; }
median() { python3 -c "import statistics,sys; print(f'{statistics.median(map(float, sys.argv[1:])):.4f}')" "$@"; }

export HOME=$build/bench-home  # brevand-cli replace touches no preference, but stay apart
export XDG_DATA_HOME=$HOME/data
journal=$XDG_DATA_HOME/brevand/journal
rm -rf "$journal"  # undo --last reads every record: start from none
mkdir -p "$HOME"
find "$tree" -type f >/dev/null  # warm the cache
a=(); b=(); c=(); d=(); e=(); f=()
# Each measurement starts with no write pending (sync, not timed), so none pays for another's.
for round in $(seq "$rounds"); do
    sync
    t0=$(now); "$cli" replace --search "$tree/search" "$tree/drop" >/dev/null; t1=$(now)
    a+=("$(elapsed "$t0" "$t1")")
    sync
    t0=$(now); "$cli" undo --last brevand-cli >/dev/null; t1=$(now)
    d+=("$(elapsed "$t0" "$t1")")
    rm -rf "$tree/search/Backup Files "*
    sync
    t0=$(now); "$cli" replace --dry-run --search "$tree/search" "$tree/drop" >/dev/null; t1=$(now)
    e+=("$(elapsed "$t0" "$t1")")
    sync
    t0=$(now); "$cli" replace --dry-run --ignore-case --search "$tree/search" "$tree/drop" >/dev/null
    t1=$(now)
    f+=("$(elapsed "$t0" "$t1")")
    sync
    t0=$(now); find "$tree/search" -type f >/dev/null; t1=$(now)
    b+=("$(elapsed "$t0" "$t1")")
    sync
    c+=("$(python3 bench/engine/reference.py "$tree/search" "$tree/drop" | cut -d' ' -f1)")
done
ma=$(median "${a[@]}"); mb=$(median "${b[@]}"); mc=$(median "${c[@]}")
md=$(median "${d[@]}"); me=$(median "${e[@]}"); mf=$(median "${f[@]}")
echo "a) brevand-cli replace, backup on: median ${ma} s  (${a[*]})"
echo "b) find -type f:                   median ${mb} s  (${b[*]})"
echo "c) Python reference, no backup:    median ${mc} s  (${c[*]})"
echo "d) brevand-cli undo --last:         median ${md} s  (${d[*]})"
echo "e) brevand-cli replace --dry-run:    median ${me} s  (${e[*]})"
echo "f) the same with --ignore-case:      median ${mf} s  (${f[*]})"
python3 -c "print(f'a/b = {$ma / $mb:.2f} (goal at most 2.0)   a/c = {$ma / $mc:.2f} (goal at most 0.6)')"
python3 -c "print(f'd/a = {$md / $ma:.2f} (undo, goal at most 1.0)   e/b = {$me / $mb:.2f} (dry run, goal at most 1.2)')"
python3 -c "print(f'f/e = {$mf / $me:.2f} (names compared ignoring case against with case)')"
ratios=()
for round in $(seq "$rounds"); do
    line=$("$build/bench/engine/bench_engine" "$tree")
    echo "   $line"
    ratios+=("${line##* }")
done
echo "second batch / first batch: median $(median "${ratios[@]}") (goal at most 0.2)  (${ratios[*]})"
with=(); without=()
for round in $(seq "$rounds"); do
    with+=("$("$build/bench/engine/bench_engine" --one-batch "$build/bench-journal" "$tree")")
    without+=("$("$build/bench/engine/bench_engine" --one-batch - "$tree")")
done
rm -rf "$build/bench-journal"
mw=$(median "${with[@]}"); mo=$(median "${without[@]}")
echo "batch with its record:    median ${mw} s  (${with[*]})"
echo "batch without a record:   median ${mo} s  (${without[*]})"
python3 -c "print(f'with/without = {$mw / $mo:.3f} (goal at most 1.10)')"
