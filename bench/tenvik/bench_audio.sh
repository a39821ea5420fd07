# The benchmark audio, made once and kept in $TENVIK_BENCH_AUDIO (default ~/.cache/tenvik-bench):
# sourced by the scripts beside it.
audio=${TENVIK_BENCH_AUDIO:-$HOME/.cache/tenvik-bench}
mkdir -p "$audio"

# encode SOURCE TARGET FFMPEG-OPTIONS...: makes TARGET from SOURCE once (through a part file, so
# an interrupted run leaves no half-made target).
encode() {
  local source=$1 target=$2
  shift 2
  [ -f "$target" ] || ffmpeg -nostdin -v error -y -i "$source" "$@" "$target.part.${target##*.}"
  [ -f "$target" ] || mv "$target.part.${target##*.}" "$target"
}

# stereo_wav WAV SECONDS: a stereo 44.1 kHz 16-bit WAV, made once: a 440 Hz tone on the left and
# pink noise on the right, so the two channels differ and a FLAC of it does not shrink to nothing.
stereo_wav() {
  [ -f "$1" ] || sox -n -r 44100 -b 16 -c 2 "$1" synth "$2" sine 440 pinknoise vol 0.5
}

# stereo_set BASE SECONDS KIND...: BASE.wav of SECONDS seconds (stereo_wav) and BASE.KIND for each
# KIND of flac (FLAC), mp3 (192 kbit/s), m4a (192 kbit/s AAC) and ogg (Vorbis at quality 5).
stereo_set() {
  local base=$1 seconds=$2 kind
  shift 2
  stereo_wav "$base.wav" "$seconds"
  for kind in "$@"; do
    case $kind in
      flac) encode "$base.wav" "$base.flac" -c:a flac ;;
      mp3) encode "$base.wav" "$base.mp3" -c:a libmp3lame -b:a 192k ;;
      m4a) encode "$base.wav" "$base.m4a" -c:a aac -b:a 192k ;;
      ogg) encode "$base.wav" "$base.ogg" -c:a libvorbis -q:a 5 ;;
    esac
  done
}
