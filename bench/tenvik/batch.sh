#!/usr/bin/env bash
# Tenvik's batch form against one Tenvik a file: the wall time of
#   Tenvik --files-from LIST -samples 1024 > /dev/null
# and of
#   xargs -d '\n' -P $(nproc) -I{} Tenvik -i {} -samples 1024 > /dev/null
# over the same COUNT files of SECONDS seconds (stereo 44.1 kHz: 16-bit WAV, FLAC and 192 kbit/s
# MP3 in turn, each name a hard link to one of three files), and the throughput ratio.
# Then, per long file in a batch: LONG_COUNT names of one 60-minute stereo 16-bit WAV in one
# Tenvik --files-from, the wall time a file against one `ffmpeg -i FILE -f f32le` decode of it.
# Usage: bench/tenvik/batch.sh [BUILD_DIR] [COUNT] [SECONDS] [ROUNDS] [LONG_COUNT]
#        (defaults: build/release 2000 180 3 100; LONG_COUNT 0 leaves the long files out)
# The files are made once in $TENVIK_BENCH_AUDIO (default ~/.cache/tenvik-bench).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
count=${2:-2000}
seconds=${3:-180}
rounds=${4:-3}
long_count=${5:-100}

cmake --build "$build" --target Tenvik >/dev/null
tenvik="$(realpath "$build/tool/Tenvik")"
source bench/tenvik/bench_audio.sh
folder="$audio/batch_${count}x${seconds}s"
mkdir -p "$folder"

base="$folder/base"
stereo_set "$base" "$seconds" flac mp3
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

[ "$long_count" -gt 0 ] || exit 0
long="$audio/stereo_60min.wav"
stereo_wav "$long" 3600
long_folder="$audio/batch_${long_count}x60min"
mkdir -p "$long_folder"
long_list="$long_folder/list"
: > "$long_list"
for ((i = 0; i < long_count; i++)); do
  [ -f "$long_folder/file$i.wav" ] || ln "$long" "$long_folder/file$i.wav"
  echo "$long_folder/file$i.wav" >> "$long_list"
done
python3 - "$tenvik" "$long_list" "$rounds" "$long_count" "$long" <<'PY'
import statistics, subprocess, sys, time

tenvik, listing, rounds, count, long = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]

def wall(command):
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start

batch, decode = [], []
for _ in range(rounds):
    batch.append(wall([tenvik, "--files-from", listing, "-samples", "1024"]) / count)
    decode.append(wall(["ffmpeg", "-nostdin", "-v", "error", "-i", long, "-map", "0:a:0", "-f",
                        "f32le", "-"]))
b, d = statistics.median(batch), statistics.median(decode)
print(f"60-minute WAV, {count} in one batch: {b * 1000:.2f} ms a file; ffmpeg decode {d:.2f} s;"
      f" ratio {b / d:.4f} (goal: at most 0.01)")
PY
