#!/usr/bin/env bash
# Tenvik against FFmpeg's own command-line decoding of the same file, measured in the same run on
# generated stereo files (WAV, FLAC, MP3) of MINUTES minutes: the wall-time ratio
# Tenvik / `ffmpeg -v error -i FILE -map 0:a:0 -f f32le - > /dev/null` (goal: at most 1.1) and
# Tenvik's peak resident memory (goal: at most 64 MiB whatever the length).
# Usage: bench/tenvik/run.sh [BUILD_DIR] [MINUTES] [ROUNDS]   (defaults: build/release 60 5)
# The audio files are kept in BUILD_DIR/bench/tenvik-audio for later runs.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
minutes=${2:-60}
rounds=${3:-5}

cmake --build "$build" --target Tenvik >/dev/null
tenvik="$(realpath "$build/tool/Tenvik")"
audio="$build/bench/tenvik-audio"
mkdir -p "$audio"

# Left a 440 Hz tone, right pink noise, so the two channels differ and the FLAC does not shrink
# to nothing.
wav="$audio/stereo_${minutes}min.wav"
[ -f "$wav" ] || sox -n -r 44100 -b 16 -c 2 "$wav" synth "$((minutes * 60))" sine 440 pinknoise vol 0.5
flac="$audio/stereo_${minutes}min.flac"
[ -f "$flac" ] || ffmpeg -nostdin -v error -y -i "$wav" -c:a flac "$flac"
mp3="$audio/stereo_${minutes}min.mp3"
[ -f "$mp3" ] || ffmpeg -nostdin -v error -y -i "$wav" -c:a libmp3lame -b:a 192k "$mp3"

python3 - "$tenvik" "$rounds" "$wav" "$flac" "$mp3" <<'PY'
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

# Wall time decides the goal; CPU time is shown beside it because other load on the machine
# stretches wall time far more than CPU time.
print(f"{'file':<24}{'ffmpeg s':>10}{'Tenvik s':>10}{'ratio':>7}{'ffmpeg cpu':>12}{'Tenvik cpu':>12}"
      f"{'ratio':>7}{'Tenvik MiB':>12}{'ffmpeg MiB':>12}")
worst_ratio, worst_rss = 0.0, 0.0
for path in files:
    reference = ["ffmpeg", "-nostdin", "-v", "error", "-i", path, "-map", "0:a:0", "-f", "f32le", "-"]
    ours = [tenvik, "-i", path]
    measure(reference)  # warm the page cache
    ffmpeg_runs, tenvik_runs = [], []
    for _ in range(rounds):
        ffmpeg_runs.append(measure(reference))
        tenvik_runs.append(measure(ours))
    ratio = median(tenvik_runs, 0) / median(ffmpeg_runs, 0)
    cpu_ratio = median(tenvik_runs, 1) / median(ffmpeg_runs, 1)
    tenvik_mib = max(run[2] for run in tenvik_runs) / 1024
    ffmpeg_mib = max(run[2] for run in ffmpeg_runs) / 1024
    worst_ratio, worst_rss = max(worst_ratio, ratio), max(worst_rss, tenvik_mib)
    print(f"{os.path.basename(path):<24}{median(ffmpeg_runs, 0):>10.2f}{median(tenvik_runs, 0):>10.2f}"
          f"{ratio:>7.2f}{median(ffmpeg_runs, 1):>12.2f}{median(tenvik_runs, 1):>12.2f}{cpu_ratio:>7.2f}"
          f"{tenvik_mib:>12.1f}{ffmpeg_mib:>12.1f}")
print(f"worst time ratio {worst_ratio:.2f} (goal <= 1.10): {'met' if worst_ratio <= 1.1 else 'NOT met'}")
print(f"worst Tenvik peak {worst_rss:.1f} MiB (goal <= 64): {'met' if worst_rss <= 64 else 'NOT met'}")
PY
