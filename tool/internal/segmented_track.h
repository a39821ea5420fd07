#pragma once
// A track whose packets decode in parts side by side, each part giving exactly the values a
// decode from the start gives there: each part's decoder starts a few packets early, on the
// packets its first packet draws on, whose values are dropped.

#include <cstdint>
#include <functional>

#include "tool/audio_source.h"

namespace tenvik {

// Receives a block of values as the decoder gave them, with the track frame of its first;
// returns whether to go on.
using PlacedSamplesSink = std::function<bool(std::int64_t firstFrame, const SampleBlock& block)>;

// Decodes packets [first, end) of the track with `source` (a source of its own, opened with
// Decoding::packetByPacket), each after the packets it draws on, and hands each packet's values
// to `sink` with the track frame of the first (negative when they begin with values the decoder
// drops before the track starts; the last packet's may run past the track's end, where the
// decoder drops them too). False when a packet fails to decode or gives other than its frames.
using SegmentDecoder = std::function<bool(AudioSource& source, std::int64_t first, std::int64_t end,
                                          const PlacedSamplesSink& sink)>;

struct SegmentedTrack {
    std::int64_t frames = 0;   // the track's exact length, in frames
    std::int64_t packets = 0;  // the stream's packets
    SegmentDecoder decode;
};

}  // namespace tenvik
