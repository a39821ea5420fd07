#!/usr/bin/env bash
# Undo benchmark: the batch `brevand-cli replace --zip` with one dropped file that replaces every
# file of a tree (FILES small files, all of one name: 1,211 and 5,000, the issue's two cases), then
# `brevand-cli undo --last brevand-cli`, which puts every original back from the batch's zip.
# Each is timed after a `sync` (not timed), median of ROUNDS rounds, and the undo's time is
# printed against the batch's. After each undo every original must be back, or the script stops.
# Usage: bench/undo/run.sh [BUILD_DIR] [ROUNDS]   (defaults: build/release 5)
#   The trees are made once and kept in build/bench/undo-trees (BENCH_TREES overrides).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
rounds=${2:-5}
trees=${BENCH_TREES:-build/bench/undo-trees}

cmake --build "$build" --target brevand-cli >/dev/null
cli=$(realpath "$build/app/cli/brevand-cli")

now() { date +%s.%N; }
elapsed() { python3 -c "print(f'{$2 - $1:.4f}')"; }
median() { python3 -c "import statistics,sys; print(f'{statistics.median(map(float, sys.argv[1:])):.4f}')" "$@"; }

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config

for files in 1211 5000; do
    tree=$trees/$files
    python3 bench/undo/make_tree.py "$tree" "$files"
    tree=$(realpath "$tree")
    rm -rf "$XDG_DATA_HOME/brevand/journal"  # undo --last reads every record: start from none
    find "$tree" >/dev/null  # warm the cache
    batch=(); undo=()
    for round in $(seq "$rounds"); do
        sync
        t0=$(now); "$cli" replace --zip --search "$tree/search" "$tree/drop/asset.png" >/dev/null; t1=$(now)
        batch+=("$(elapsed "$t0" "$t1")")
        sync
        t0=$(now); "$cli" undo --last brevand-cli >/dev/null; t1=$(now)
        undo+=("$(elapsed "$t0" "$t1")")
        if ! python3 bench/undo/make_tree.py "$tree" "$files" --check; then
            echo "undo did not put back every original of $tree (round $round)" >&2
            exit 1
        fi
        rm -rf "$tree/search/Backup Files"*
    done
    mb=$(median "${batch[@]}"); mu=$(median "${undo[@]}")
    echo "$files files: batch (replace --zip) median ${mb} s  (${batch[*]})"
    echo "$files files: undo --last           median ${mu} s  (${undo[*]})"
    python3 -c "print(f'$files files: undo / batch = {$mu / $mb:.2f}')"
done
