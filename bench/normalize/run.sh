#!/usr/bin/env bash
# Line balancing: normalize (every arrangement balanced once and remembered) against the direct
# recursion it replaces, measured in the same run on twenty ragged line lists of 4, 8, 12 and 16
# lines at width 40. The direct form is stopped after BOUND seconds per line count.
# Usage: bench/normalize/run.sh [BUILD_DIR] [BOUND]   (defaults: build/bench 60; an existing
# BUILD_DIR keeps its configuration, with the benchmark programs turned on)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/bench}
bound=${2:-60}
if [ -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -DBREVAND_BENCH=ON >/dev/null
else
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBREVAND_BUILD_GUI=OFF \
        -DBREVAND_BENCH=ON >/dev/null
fi
cmake --build "$build" --target bench_normalize >/dev/null
program=$build/bench/normalize/bench_normalize

printf '%-6s %-14s %-22s %-10s %s\n' lines "remembered s" "direct recursion s" ratio "results"
for lines in 4 8 12 16; do
    read -r _ fast fastSum < <("$program" remembered "$lines")
    if slowLine=$(timeout "$bound" "$program" recursive "$lines"); then
        read -r _ slow slowSum <<<"$slowLine"
        ratio=$(python3 -c "print(f'{$slow / $fast:.0f}x')")
        same=$([ "$fastSum" = "$slowSum" ] && echo same || echo DIFFERENT)
    else
        slow="stopped after ${bound} s"
        ratio=$(python3 -c "print(f'>{$bound / $fast:.0f}x')")
        same="-"
    fi
    printf '%-6s %-14s %-22s %-10s %s\n' "$lines" "$fast" "$slow" "$ratio" "$same"
done
echo "goal: 16 lines (twenty texts) balanced by the remembered form in under 0.1 s"
