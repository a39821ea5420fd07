#!/usr/bin/env bash
# Typing benchmark: milliseconds per key typed into the Settings sheet's name field with
# WORKFLOWS workflows against 3 (the reference, same run), offscreen, in a temporary home folder.
# Usage: bench/typing/run.sh [WORKFLOWS] [KEYS]   (defaults 1000 40)
#   BENCH_BUILD: build folder (default build/bench-typing).
set -euo pipefail
cd "$(dirname "$0")/../.."
workflows=${1:-1000}
keys=${2:-40}
build=${BENCH_BUILD:-build/bench-typing}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBREVAND_BUILD_GUI=ON -DBREVAND_BENCH=ON \
    >/dev/null
cmake --build "$build" --target bench_typing --parallel "$(nproc)" >/dev/null
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME \
    HOME="$home" QT_QPA_PLATFORM=offscreen \
    "$build/bench/typing/bench_typing" "$workflows" "$keys"
