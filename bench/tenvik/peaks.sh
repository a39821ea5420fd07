#!/usr/bin/env bash
# Tenvik's peak envelope against FFmpeg's own command-line decoding of the same file, measured in
# the same run: the wall time of `Tenvik -i FILE -peaks` (1024 points) as a fraction of
# `ffmpeg -v error -i FILE -f f32le -y /dev/null`, the best of ROUNDS runs of each, and Tenvik's
# peak resident memory (the maximum resident set size /usr/bin/time -v reports) on the files of
# MINUTES minutes and of a tenth of that, which shows whether it grows with the length.
# Files: stereo 44.1 kHz, a 440 Hz tone on the left and pink noise on the right (16-bit WAV, FLAC,
# 192 kbit/s MP3, Ogg Vorbis at quality 5), made with sox and ffmpeg.
# Usage: bench/tenvik/peaks.sh [BUILD_DIR] [MINUTES] [ROUNDS]   (defaults: build/release 60 3)
# The audio is made once and kept outside the repository, in $TENVIK_BENCH_AUDIO (default
# ~/.cache/tenvik-bench).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
minutes=${2:-60}
rounds=${3:-3}

cmake --build "$build" --target Tenvik >/dev/null
tenvik="$(realpath "$build/tool/Tenvik")"
source bench/tenvik/bench_audio.sh

long="$audio/stereo_${minutes}min"
short_minutes=$(( minutes / 10 > 0 ? minutes / 10 : 1 ))
short="$audio/stereo_${short_minutes}min"
stereo_set "$long" "$((minutes * 60))" flac mp3 ogg
stereo_set "$short" "$((short_minutes * 60))" flac mp3 ogg

python3 - "$tenvik" "$rounds" "$long" "$short" <<'PY'
import os, re, subprocess, sys, time

tenvik, rounds, long, short = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]

def seconds(command):
    """Wall seconds of one run, output thrown away."""
    start = time.perf_counter()
    if subprocess.run(command, stdout=subprocess.DEVNULL).returncode != 0:
        sys.exit(f"failed: {' '.join(command)}")
    return time.perf_counter() - start

def resident_mib(command):
    """The maximum resident set size of one run, as /usr/bin/time -v reports it, in MiB."""
    run = subprocess.run(["/usr/bin/time", "-v"] + command, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, text=True)
    if run.returncode != 0:
        sys.exit(f"failed: {' '.join(command)}")
    return int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", run.stderr)[1]) / 1024

goals = {".wav": 0.2, ".flac": 0.85, ".mp3": 0.6, ".ogg": 0.7}
print(f"{'file':<22}{'ffmpeg s':>10}{'Tenvik s':>10}{'ratio':>7}{'goal':>6}"
      f"{'MiB (long)':>12}{'MiB (short)':>13}")
missed = []
for extension, goal in goals.items():
    path = long + extension
    reference = ["ffmpeg", "-nostdin", "-v", "error", "-i", path, "-f", "f32le", "-y", "/dev/null"]
    ours = [tenvik, "-i", path, "-peaks"]
    seconds(reference)  # warm the page cache
    ffmpeg_runs, tenvik_runs = [], []
    for _ in range(rounds):
        ffmpeg_runs.append(seconds(reference))
        tenvik_runs.append(seconds(ours))
    best_ffmpeg = min(ffmpeg_runs)
    best_tenvik = min(tenvik_runs)
    ratio = best_tenvik / best_ffmpeg
    long_mib = resident_mib(ours)
    short_mib = resident_mib([tenvik, "-i", short + extension, "-peaks"])
    if ratio > goal:
        missed.append(f"{os.path.basename(path)} {ratio:.3f} > {goal}")
    print(f"{os.path.basename(path):<22}{best_ffmpeg:>10.2f}{best_tenvik:>10.3f}{ratio:>7.3f}"
          f"{goal:>6.2f}{long_mib:>12.1f}{short_mib:>13.1f}")
print("every goal met" if not missed else "goals NOT met: " + "; ".join(missed))
PY
