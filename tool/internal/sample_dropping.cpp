/*
 * Keeps running totals of samples dropped and kept, taking the start's skip before the padding, so
 * packets must come in stream order.
 */
#include "tool/internal/sample_dropping.h"

#include <algorithm>

namespace tenvik {

bool SampleDropping::take(const PacketFacts& packet, std::int64_t decoded) {
    if (ended_) {
        return false;
    }
    if (packet.skipSamples) {
        skipLeft_ = *packet.skipSamples;
        if (skipLeft_ > 0 && kept_ > 0) {
            return false;
        }
    }
    std::int64_t kept = decoded;
    const std::int64_t skipped = std::min(skipLeft_, kept);
    kept -= skipped;
    skipLeft_ -= skipped;
    droppedAtStart_ += kept_ == 0 ? skipped : 0;
    // Padding larger than what the skip left of this packet is ignored, and later packets are
    // still taken.
    if (packet.discardPadding > 0 && packet.discardPadding <= kept) {
        kept -= packet.discardPadding;
        ended_ = true;
    }
    kept_ += kept;
    return true;
}

}  // namespace tenvik
