#!/usr/bin/env bash
# Tenvik against FFmpeg's own command-line decoding of the same file, measured in the same run:
# the wall-time ratio Tenvik / `ffmpeg -v error -i FILE -map 0:a:0 -f f32le - > /dev/null` and
# Tenvik's peak resident memory, the time against its goal.
# Files: stereo 44.1 kHz files of MINUTES minutes (16-bit WAV, FLAC, 192 kbit/s MP3, AAC in M4A,
# Ogg Vorbis), and mono 16 kHz files of LONG_HOURS hours (16-bit WAV, FLAC, MP3; 0 leaves them
# out) that show whether time and memory grow with the length.
# Usage: bench/tenvik/run.sh [BUILD_DIR] [MINUTES] [ROUNDS] [LONG_HOURS]
#        (defaults: build/release 60 5 10)
# The audio is made once and kept outside the repository, in $TENVIK_BENCH_AUDIO (default
# ~/.cache/tenvik-bench); the 10-hour files take about 1.5 GB and several minutes to make.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
minutes=${2:-60}
rounds=${3:-5}
long_hours=${4:-10}

cmake --build "$build" --target Tenvik >/dev/null
tenvik="$(realpath "$build/tool/Tenvik")"
source bench/tenvik/bench_audio.sh

base="$audio/stereo_${minutes}min"
stereo_set "$base" "$((minutes * 60))" flac mp3 m4a ogg
files=("$base.wav" "$base.flac" "$base.mp3" "$base.m4a" "$base.ogg")
if [ "$long_hours" -gt 0 ]; then
  long="$audio/mono16k_${long_hours}h"
  [ -f "$long.wav" ] || sox -n -r 16000 -b 16 -c 1 "$long.wav" synth "$((long_hours * 3600))" pinknoise vol 0.5
  encode "$long.wav" "$long.flac" -c:a flac
  encode "$long.wav" "$long.mp3" -c:a libmp3lame -b:a 64k
  files+=("$long.wav" "$long.flac" "$long.mp3")
fi

python3 - "$tenvik" "$rounds" "${files[@]}" <<'PY'
import os, statistics, subprocess, sys, time

tenvik, rounds, files = sys.argv[1], int(sys.argv[2]), sys.argv[3:]

def measure(command):
    """Wall seconds, CPU seconds (user and system) and peak resident KiB of one run, output
    thrown away."""
    start = time.perf_counter()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"failed: {' '.join(command)}")
    return time.perf_counter() - start, usage.ru_utime + usage.ru_stime, usage.ru_maxrss

def median(runs, field):
    return statistics.median(run[field] for run in runs)

# The goal for each kind of file: Tenvik's wall time as a fraction of FFmpeg's decoding. The
# single-file WAV goal (0.02) gave way to the batch form's (bench/tenvik/batch.sh), whose one
# start-up serves many files, and the 16 MiB memory goal to a constant heap: peak memory is shown,
# no longer judged (FFmpeg's shared objects alone take most of it).
time_goals = {".flac": 0.05, ".mp3": 0.15, ".m4a": 0.10, ".ogg": 0.25}

# Wall time decides the goal; CPU time is shown beside it because other load on the machine
# stretches wall time far more than CPU time.
print(f"{'file':<24}{'ffmpeg s':>10}{'Tenvik s':>10}{'ratio':>7}{'goal':>6}{'ffmpeg cpu':>12}"
      f"{'Tenvik cpu':>12}{'ratio':>7}{'Tenvik MiB':>12}{'ffmpeg MiB':>12}")
missed = []
for path in files:
    reference = ["ffmpeg", "-nostdin", "-v", "error", "-i", path, "-map", "0:a:0", "-f", "f32le", "-"]
    ours = [tenvik, "-i", path]
    measure(reference)  # warm the page cache
    ffmpeg_runs, tenvik_runs = [], []
    for _ in range(rounds):
        ffmpeg_runs.append(measure(reference))
        tenvik_runs.append(measure(ours))
    name = os.path.basename(path)
    goal = time_goals.get(os.path.splitext(path)[1])
    ratio = median(tenvik_runs, 0) / median(ffmpeg_runs, 0)
    cpu_ratio = median(tenvik_runs, 1) / median(ffmpeg_runs, 1)
    tenvik_mib = max(run[2] for run in tenvik_runs) / 1024
    ffmpeg_mib = max(run[2] for run in ffmpeg_runs) / 1024
    if goal is not None and ratio > goal:
        missed.append(f"{name} time {ratio:.3f} > {goal}")
    print(f"{name:<24}{median(ffmpeg_runs, 0):>10.2f}{median(tenvik_runs, 0):>10.3f}"
          f"{ratio:>7.3f}{'-' if goal is None else f'{goal:.2f}':>6}{median(ffmpeg_runs, 1):>12.2f}{median(tenvik_runs, 1):>12.3f}"
          f"{cpu_ratio:>7.3f}{tenvik_mib:>12.1f}{ffmpeg_mib:>12.1f}")
print("every goal met" if not missed else "goals NOT met: " + "; ".join(missed))
PY
