#!/usr/bin/env bash
# Generates the small audio files the Tenvik tests read, and beside each decodable one NAME.f32:
# its first audio stream as FFmpeg's command line decodes it (32-bit float, interleaved).
# Usage: make_fixtures.sh OUTPUT_DIR
set -euo pipefail
out=${1:?usage: make_fixtures.sh OUTPUT_DIR}
mkdir -p "$out"
cd "$out"

ff() { ffmpeg -nostdin -hide_banner -v error -y "$@"; }
# A stereo test tone whose channels differ: 440 Hz left, 660 Hz right at half level.
tone() { echo "aevalsrc=0.8*sin(2*PI*440*t)|0.4*sin(2*PI*660*t):s=$1:d=$2"; }

sox -n -r 8000 -b 8 -e unsigned-integer -c 1 pcm_u8.wav synth 0.7 sine 300 vol 0.6
ff -f lavfi -i "$(tone 44100 1.3)" -c:a pcm_s16le pcm_s16.wav
sox -n -r 48000 -b 24 -c 2 pcm_s24.wav synth 0.9 sine 500 sine 700 vol 0.7
ff -f lavfi -i "$(tone 22050 1.1)" -c:a pcm_f32le pcm_f32.wav
ff -f lavfi -i "$(tone 44100 1.5)" -c:a flac stereo.flac
sox -n -r 96000 -b 24 -c 1 mono24.flac synth 0.6 sine 1000 vol 0.9
ff -f lavfi -i "$(tone 44100 2.1)" -c:a libmp3lame -q:a 4 vbr.mp3
ff -f lavfi -i "$(tone 44100 1.7)" -c:a aac -b:a 96k aac.m4a
ff -f lavfi -i "$(tone 44100 1.6)" -c:a libvorbis -q:a 3 vorbis.ogg
ff -f lavfi -i "$(tone 48000 1.4)" -c:a libopus -b:a 64k opus.ogg
ff -f lavfi -i "anullsrc=r=16000:cl=mono:d=0.8" -c:a pcm_s16le silence.wav
# Uncompressed samples in the other containers Tenvik reads point by point, and in one it does not.
ff -f lavfi -i "$(tone 44100 1.2)" -c:a pcm_s16be aiff_s16.aiff
ff -f lavfi -i "$(tone 48000 0.9)" -c:a pcm_s24le caf_s24.caf
ff -f lavfi -i "$(tone 22050 1.0)" -c:a pcm_s16le w64_s16.w64
ff -f lavfi -i "$(tone 8000 1.5)" -c:a pcm_mulaw au_mulaw.au
ff -f lavfi -i "$(tone 44100 1.1)" -c:a pcm_s16le mka_s16.mka
# Two audio streams: only the first (the tone) may be read.
ff -f lavfi -i "$(tone 32000 1.0)" -f lavfi -i "anoisesrc=r=32000:a=1:d=1.2" \
   -map 0:a -map 1:a -c:a flac two_tracks.mka
# Video first, audio second; and a file with video only.
ff -f lavfi -i "testsrc=size=64x48:rate=10:d=1.2" -f lavfi -i "$(tone 44100 1.2)" \
   -map 0:v -map 1:a -c:v mpeg4 -c:a aac video_first.mkv
ff -f lavfi -i "testsrc=size=64x48:rate=10:d=0.5" -c:v mpeg4 video_only.mkv
# An MP3 at the lowest bit rate, of noise: its frames draw on the bit reservoir of several frames
# before them.
ff -f lavfi -i "anoisesrc=r=22050:a=0.5:d=2.5" -c:a libmp3lame -b:a 8k lowrate.mp3
# lame's MP3 at 22,050 and 8,000 Hz (MPEG-2 and 2.5): its frames are small beside the bit
# reservoir, so a frame's main data may begin several frames back. Tones, noise, clicks and a
# sweep, mono and stereo, at constant and variable bit rates, of two lengths.
sweep="0.5*sin(2*PI*(200+800*t)*t)"
clicks="if(lt(mod(t\,0.3)\,0.01)\,random(0)\,0.05*sin(2*PI*300*t))"
ff -f lavfi -i "aevalsrc=0.8*sin(2*PI*440*t):s=22050:d=1.3" -c:a libmp3lame -q:a 2 lame22k_tone.mp3
ff -f lavfi -i "aevalsrc=0.9*random(0):s=22050:d=3.7" -c:a libmp3lame -b:a 32k lame22k_noise.mp3
ff -f lavfi -i "aevalsrc=$sweep|$sweep*0.5:s=22050:d=3.7" -c:a libmp3lame -b:a 32k \
   lame22k_sweep.mp3
ff -f lavfi -i "aevalsrc=0.8*sin(2*PI*440*t):s=8000:d=1.3" -c:a libmp3lame -b:a 16k lame8k_tone.mp3
ff -f lavfi -i "aevalsrc=$clicks:s=8000:d=3.7" -c:a libmp3lame -b:a 32k lame8k_clicks.mp3
ff -f lavfi -i "aevalsrc=$sweep|$sweep*0.5:s=8000:d=1.3" -c:a libmp3lame -b:a 16k lame8k_sweep.mp3
# A variable bit rate MP3 without its Xing header: its length is guessed from the first frame's
# bit rate, which here is far from the truth.
ff -f lavfi -i "aevalsrc=if(lt(t\,1.5)\,0.01*sin(2*PI*200*t)\,0.9*random(0)):s=44100:d=4" \
   -c:a libmp3lame -q:a 6 -write_xing 0 -id3v2_version 0 no_xing.mp3
# Vorbis over many pages, mono, with clicks that make the encoder switch between long and short
# blocks, so packets decode to lengths of three kinds.
ff -f lavfi -i "aevalsrc=if(lt(mod(t\,0.37)\,0.004)\,random(0)\,0.05*sin(2*PI*300*t)):s=22050:d=6" \
   -c:a libvorbis -q:a 1 vorbis_clicks.ogg
# WavPack, which Tenvik decodes whole: mono, in two blocks.
ff -f lavfi -i "aevalsrc=0.8*sin(2*PI*440*t):s=44100:d=1.5" -c:a wavpack wavpack.wv
# An MP4 whose index comes first and whose media data is cut short.
ff -f lavfi -i "$(tone 44100 3)" -c:a aac -movflags +faststart whole.m4a
head -c "$(( $(stat -c %s whole.m4a) * 6 / 10 ))" whole.m4a > truncated.m4a
rm whole.m4a
# For the peak envelope: a full-scale 100 Hz tone, silence, one impulse and a stereo pair whose
# channels differ, each as 16-bit, 24-bit and float WAV, FLAC, MP3 and Ogg Vorbis.
peak_sources=(
  "tone:aevalsrc=sin(2*PI*100*t):s=44100:d=1.2"
  "silence:anullsrc=r=22050:cl=mono:d=0.9"
  "impulse:aevalsrc=if(eq(n\\,20011)\\,0.9\\,0):s=32000:d=1.1"
  "stereo:aevalsrc=0.8*sin(2*PI*440*t)|0.25*sin(2*PI*50*t):s=44100:d=1.3"
)
peak_formats=("_s16.wav:-c:a pcm_s16le" "_s24.wav:-c:a pcm_s24le" "_f32.wav:-c:a pcm_f32le"
              ".flac:-c:a flac" ".mp3:-c:a libmp3lame -q:a 4" ".ogg:-c:a libvorbis -q:a 3")
for source in "${peak_sources[@]}"; do
  for format in "${peak_formats[@]}"; do
    # shellcheck disable=SC2086  # the codec options are separate words
    ff -f lavfi -i "${source#*:}" ${format#*:} "peaks_${source%%:*}${format%%:*}"
  done
done

for f in pcm_u8.wav pcm_s16.wav pcm_s24.wav pcm_f32.wav stereo.flac mono24.flac vbr.mp3 aac.m4a \
         vorbis.ogg opus.ogg silence.wav aiff_s16.aiff caf_s24.caf w64_s16.w64 au_mulaw.au \
         mka_s16.mka two_tracks.mka video_first.mkv no_xing.mp3 lowrate.mp3 vorbis_clicks.ogg \
         lame22k_tone.mp3 lame22k_noise.mp3 lame22k_sweep.mp3 lame8k_tone.mp3 lame8k_clicks.mp3 \
         lame8k_sweep.mp3; do
  ff -i "$f" -map 0:a:0 -f f32le "${f%.*}.f32"
done
