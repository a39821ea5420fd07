/*
 * Cuts incoming values into pieces at stretch ends and derives the points of many steps from those
 * shared pieces. A heap gives the nearest stretch end, and closing a stretch reads its maximum
 * from the queue of pieces, stores the point and schedules the same index for the next step.
 * bytes() then scales the stored points and adds the stretch still open, without changing any
 * state.
 */
#include "tool/peak_envelope.h"

#include <algorithm>

#include "tool/peak_magnitudes.h"
#include "tool/waveform_reduction.h"

namespace tenvik {

PeakEnvelope::PeakEnvelope(const Setup& setup)
    : firstStep_(setup.firstStep),
      lastStep_(setup.lastStep),
      sampleCount_(setup.sampleCount),
      keptPoints_(setup.keptPoints),
      knownPeak_(setup.knownPeak) {
    // With no points kept the heap stays empty, so add() takes each block as one piece and just
    // the peak and count advance.
    if (keptPoints_ <= 0) {
        return;
    }
    if (knownPeak_) {
        scaled_.reserve(static_cast<std::size_t>(keptPoints_));
    } else {
        points_.assign(static_cast<std::size_t>((lastStep_ - firstStep_ + 1) * keptPoints_), 0.0f);
    }
    std::vector<StretchEnd> ends;
    ends.reserve(static_cast<std::size_t>(keptPoints_));
    for (std::int64_t index = 0; index < keptPoints_; ++index) {
        ends.push_back({(index + 1) * firstStep_, firstStep_, index});
    }
    ends_ = decltype(ends_)(std::greater<>(), std::move(ends));
}

void PeakEnvelope::add(std::span<const float> values) {
    add(std::ssize(values), [values](std::int64_t begin, std::int64_t end) {
        return maxMagnitude(
            values.subspan(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
    });
}

void PeakEnvelope::takePiece(std::int64_t start, float largest) {
    peak_ = std::max(peak_, largest);
    if (keptPoints_ <= 0) {
        return;
    }
    // No stretch still open began before the longest step back from here.
    while (!pieces_.empty() && pieces_.front().start < start - lastStep_) {
        pieces_.pop_front();
    }
    // Leaves magnitudes strictly falling from front to back, which largestSince() relies on. After
    // 0.9, 0.5, a new 0.7 removes the 0.5 and leaves 0.9, 0.7.
    while (!pieces_.empty() && pieces_.back().largest <= largest) {
        pieces_.pop_back();
    }
    pieces_.push_back({start, largest});
}

float PeakEnvelope::largestSince(std::int64_t start) const {
    // Kept stretches begin at piece boundaries, so no piece straddles `start`. The first piece
    // left at or after it is the largest, as later ones are smaller.
    const auto first = std::lower_bound(
        pieces_.begin(), pieces_.end(), start,
        [](const Piece& piece, std::int64_t position) { return piece.start < position; });
    return first == pieces_.end() ? 0.0f : first->largest;
}

void PeakEnvelope::closeStretch() {
    // The piece ending at this position must already be taken, or its values would be missing from
    // the point.
    const StretchEnd ended = ends_.top();
    ends_.pop();
    keep(ended.step, ended.index, largestSince(ended.position - ended.step));
    // Stretches past the kept points need no closing: the peak takes every value anyway.
    if (ended.step < lastStep_) {
        // Index 2 of step 4 ends at 12 and is followed by index 2 of step 5, ending at 15. The new
        // end is always later, so the heap never has to go back.
        const std::int64_t step = ended.step + 1;
        ends_.push({(ended.index + 1) * step, step, ended.index});
    }
}

void PeakEnvelope::keep(std::int64_t step, std::int64_t index, float point) {
    // Bytes are appended without using the index: with a single step, stretches close in index
    // order. Otherwise floats are kept, because the peak may still rise.
    if (knownPeak_) {
        scaled_.push_back(waveformByte(point, *knownPeak_));
    } else {
        points_[static_cast<std::size_t>((step - firstStep_) * keptPoints_ + index)] = point;
    }
}

std::optional<std::vector<std::uint8_t>> PeakEnvelope::bytes(std::int64_t step) const {
    if (!follows(step)) {
        return std::nullopt;
    }
    const std::int64_t points = std::min(sampleCount_, pointCount(valuesSeen_, step));
    if (points > keptPoints_) {
        return std::nullopt;
    }
    // The last stretch, cut short by the end of the track, is still open.
    const std::int64_t closed = valuesSeen_ / step;
    const float last = closed < points ? largestSince(closed * step) : 0.0f;
    if (knownPeak_) {
        // Copied because the open stretch's byte is provisional: more values may still be added
        // after this call.
        std::vector<std::uint8_t> bytes = scaled_;
        if (closed < points) {
            bytes.push_back(waveformByte(last, *knownPeak_));
        }
        return bytes;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(points));
    const auto offset = static_cast<std::size_t>((step - firstStep_) * keptPoints_);
    for (std::int64_t i = 0; i < points; ++i) {
        // An open stretch has no stored point yet, so its slot still holds zero and `last` stands
        // in. With 10 values and step 4, two stretches are closed and the third starts at 8.
        const float point = i < closed ? points_[offset + static_cast<std::size_t>(i)] : last;
        bytes.push_back(waveformByte(point, peak_));
    }
    return bytes;
}

}  // namespace tenvik
