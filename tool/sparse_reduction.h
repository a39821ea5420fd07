#pragma once
// The waveform of a track read at its points alone, for tracks whose values can be reached
// without decoding all that comes before them: uncompressed samples in WAV, W64, AIFF, CAF or AU
// (by seeking), FLAC files (each frame found and checked without decoding, then decoded alone),
// MP3 files (each point's packet decoded after the packets it draws on) and Vorbis in Ogg (every
// page checked by its CRC, each point's packet decoded after the one it overlaps).

#include <cstdint>
#include <optional>
#include <vector>

#include "tool/audio_source.h"

namespace tenvik {

// Points fewer packets apart than this are read faster by one sequential decode: reading a
// packet alone costs a seek and a decoder reset on top of the packet itself.
inline constexpr std::int64_t defaultMinimumPacketGap = 4;

// The waveform of `source`'s track, equal to reduceWaveform over the whole decoded track, read
// from the packets that hold its points and from the last packets, which give the exact length
// and show any fault at the end of the data. Absent when the whole track is to be decoded
// instead: it cannot be read point by point, its points lie fewer than `minimumPacketGap`
// packets apart (one sequential decode is then cheaper; but uncompressed samples that lie in the
// file as they are are then read from it whole, pcmWaveform), or reading failed (the whole decode
// then reports the failure just as it finds it). `source` is opened with Decoding::packetByPacket;
// sampleCount must be positive.
std::optional<CountedWaveform> sparseWaveform(
    AudioSource& source, std::int64_t sampleCount,
    std::int64_t minimumPacketGap = defaultMinimumPacketGap);

}  // namespace tenvik
