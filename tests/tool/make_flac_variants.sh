#!/usr/bin/env bash
# Generates FLAC files whose frames do not form one stream, for the tests of the sparse FLAC
# reading: a frame left out, a frame written twice, and frames whose sample rate, bit depth or
# channel count differ from STREAMINFO from some frame on. Uses the `flac` encoder when it is
# installed, FFmpeg's otherwise; the frames are edited by edit_flac_frames.py.
# Usage: make_flac_variants.sh OUTPUT_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:?usage: make_flac_variants.sh OUTPUT_DIR}
mkdir -p "$out"
cd "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ff() { ffmpeg -nostdin -hide_banner -v error -y "$@"; }
edit() { python3 "$here/edit_flac_frames.py" "$@"; }
# A stereo tone whose channels differ, at rate $1 for $2 seconds, as 16-bit WAV.
tone() {
  ff -f lavfi -i "aevalsrc=0.8*sin(2*PI*440*t)|0.4*sin(2*PI*660*t):s=$1:d=$2" -c:a pcm_s16le "$3"
}
# encode IN.wav OUT.flac [FFMPEG_SAMPLE_FORMAT]: frames of 4096 samples each.
encode() {
  if command -v flac > /dev/null; then
    flac --silent --force --blocksize=4096 -o "$2" "$1"
  else
    ff -i "$1" -c:a flac -frame_size 4096 ${3:+-sample_fmt "$3"} "$2"
  fi
}

tone 44100 1.5 "$work/base.wav"
encode "$work/base.wav" "$work/base.flac"
tone 48000 3 "$work/rate.wav"
encode "$work/rate.wav" "$work/rate.flac"
ff -i "$work/base.wav" -af "apad=pad_dur=1.5" -c:a pcm_s24le "$work/depth.wav"
encode "$work/depth.wav" "$work/depth.flac" s32
ff -i "$work/base.wav" -af "apad=pad_dur=1.5" -ac 1 "$work/mono.wav"
encode "$work/mono.wav" "$work/mono.flac"

edit drop 5 "$work/base.flac" flac_frame_missing.flac
edit repeat 5 "$work/base.flac" flac_frame_twice.flac
edit splice "$work/base.flac" "$work/rate.flac" flac_rate_changes.flac
edit splice "$work/base.flac" "$work/depth.flac" flac_depth_changes.flac
edit splice "$work/base.flac" "$work/mono.flac" flac_channels_change.flac

# Two minutes of noise, which compresses little, with its hundredth frame left out: what follows
# the gap must not be taken for one frame.
ff -f lavfi -i "anoisesrc=r=44100:a=0.5:d=120,aformat=channel_layouts=stereo" -c:a pcm_s16le \
   "$work/long.wav"
encode "$work/long.wav" "$work/long.flac"
edit drop 100 "$work/long.flac" flac_long_frame_missing.flac
