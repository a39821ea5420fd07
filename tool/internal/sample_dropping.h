#pragma once
// What the decoder drops of a stream's decoded samples as its packets ask (FFmpeg's skip-samples
// side data: the encoder delay from the start, the padding at the end of the last packet),
// followed packet by packet without decoding, to learn a track's exact length.

#include <cstdint>

#include "tool/audio_source.h"

namespace tenvik {

class SampleDropping {
  public:
    // Takes the next packet, which decodes to `decoded` samples per channel. False when it asks
    // for dropping that is not followed here: from the start after samples were kept, or any
    // packet after one that dropped its end. With a delay of 1500 over packets of 1152:
    // take(first, 1152) keeps 0, take(second, 1152) keeps 804; droppedAtStart() == 1500.
    [[nodiscard]] bool take(const PacketFacts& packet, std::int64_t decoded);
    // Samples dropped before the first kept one.
    std::int64_t droppedAtStart() const { return droppedAtStart_; }
    // Samples kept so far: the track's length once every packet is taken.
    std::int64_t kept() const { return kept_; }

  private:
    std::int64_t skipLeft_ = 0;
    std::int64_t droppedAtStart_ = 0;
    std::int64_t kept_ = 0;
    bool ended_ = false;
};

}  // namespace tenvik
