#pragma once
// The peak envelope of a FLAC, MP3 or Ogg Vorbis track decoded in parts on several threads at
// once, each part with a decoder of its own (for MP3 and Vorbis started a few packets early), so
// that every value is the one a decode from the start gives; the parts' stretch maxima are
// merged.

#include <cstdint>
#include <optional>
#include <vector>

#include "tool/audio_source.h"
#include "tool/waveform_reduction.h"

namespace tenvik {

// How a track is shared among threads.
struct SegmentSplit {
    std::int64_t fewestPackets = 256;  // packets a part holds at least
    unsigned mostParts = 4;            // parts (each on a thread of its own) at most
};

// The peak envelope of `source`'s track (see extractPeaks), decoded in parts side by side.
// Absent when the track cannot be decoded so (not FLAC, MP3 or Vorbis, or its packets do not allow
// it), when it is too short for two parts or its points too many to keep, or when a part fails:
// the whole decode then gives the waveform, or fails as it does. `source` is opened with
// Decoding::packetByPacket; sampleCount must be positive.
std::optional<CountedWaveform> segmentedPeaks(AudioSource& source, std::int64_t sampleCount,
                                              const SegmentSplit& split = {});

}  // namespace tenvik
