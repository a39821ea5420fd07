#!/usr/bin/env bash
# Tenvik's batch form against one Tenvik a file: the wall time of
#   Tenvik --files-from LIST -samples 1024 > /dev/null
# and of
#   xargs -d '\n' -P $(nproc) -I{} Tenvik -i {} -samples 1024 > /dev/null
# over the same COUNT files of SECONDS seconds (stereo 44.1 kHz: 16-bit WAV, FLAC and 192 kbit/s
# MP3 in turn, each name a hard link to one of three files), and the throughput ratio.
# Usage: bench/tenvik/batch.sh [BUILD_DIR] [COUNT] [SECONDS] [ROUNDS]
#        (defaults: build/release 2000 2 3)
# The files are made once in $TENVIK_BENCH_AUDIO (default ~/.cache/tenvik-bench).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
count=${2:-2000}
seconds=${3:-2}
rounds=${4:-3}

cmake --build "$build" --target Tenvik >/dev/null
tenvik="$(realpath "$build/tool/Tenvik")"
audio=${TENVIK_BENCH_AUDIO:-$HOME/.cache/tenvik-bench}
folder="$audio/batch_${count}x${seconds}s"
mkdir -p "$folder"

base="$folder/base"
[ -f "$base.wav" ] || sox -n -r 44100 -b 16 -c 2 "$base.wav" synth "$seconds" sine 440 pinknoise vol 0.5
[ -f "$base.flac" ] || ffmpeg -nostdin -v error -y -i "$base.wav" -c:a flac "$base.flac"
[ -f "$base.mp3" ] || ffmpeg -nostdin -v error -y -i "$base.wav" -c:a libmp3lame -b:a 192k "$base.mp3"
kinds=(wav flac mp3)
list="$folder/list"
: > "$list"
for ((i = 0; i < count; i++)); do
  kind=${kinds[i % 3]}
  name="$folder/file$i.$kind"
  [ -f "$name" ] || ln "$base.$kind" "$name"
  echo "$name" >> "$list"
done

# Both forms must give the same waveforms before they are timed.
cmp <("$tenvik" --files-from "$list" | sed 's/.*"points": \(.*\)}$/\1/') \
    <(xargs -d '\n' -I{} "$tenvik" -i {} < "$list")

python3 - "$tenvik" "$list" "$rounds" "$count" <<'PY'
import os, statistics, subprocess, sys, time

tenvik, listing, rounds, count = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
processors = os.cpu_count()

def wall(command, **options):
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, check=True, **options)
    return time.perf_counter() - start

batch, single = [], []
for _ in range(rounds):
    batch.append(wall([tenvik, "--files-from", listing, "-samples", "1024"]))
    with open(listing, "rb") as names:
        single.append(wall(["xargs", "-d", "\n", "-P", str(processors), "-I{}", tenvik, "-i",
                            "{}", "-samples", "1024"], stdin=names))
b, s = statistics.median(batch), statistics.median(single)
print(f"{count} files, {processors} processors, median of {rounds} rounds")
print("| Form | wall s | files/s |")
print("|---|---|---|")
print(f"| xargs -P {processors}, one Tenvik a file | {s:.2f} | {count / s:.0f} |")
print(f"| Tenvik --files-from (-j {processors}) | {b:.2f} | {count / b:.0f} |")
print(f"throughput ratio {s / b:.1f}x (goal: at least 5x)")
PY
