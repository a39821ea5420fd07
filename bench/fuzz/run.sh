#!/usr/bin/env bash
# Builds one libFuzzer target with clang, AddressSanitizer and UndefinedBehaviorSanitizer, and runs
# it for a bounded time. Usage: bench/fuzz/run.sh NAME [SECONDS]   (NAME: textutil, settings_list)
# Exits non-zero when the fuzzer finds a crash, a leak or undefined behaviour.
set -euo pipefail
cd "$(dirname "$0")/../.."
name=${1:?usage: bench/fuzz/run.sh NAME [SECONDS]}
seconds=${2:-60}
dir=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBREVAND_FUZZ=ON -DBREVAND_BUILD_GUI=OFF -DBREVAND_BENCH=OFF >/dev/null
cmake --build "$dir" --target "fuzz_$name" --parallel "$(nproc)"
corpus="$dir/corpus/$name"
mkdir -p "$corpus"
seeds="tests/fuzz/seeds/$name"
[ -d "$seeds" ] || seeds=
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$dir/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=10 \
    -print_final_stats=1 "$corpus" $seeds
