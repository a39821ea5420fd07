/*
 * Gathers, for each step of a range, its largest point and its first few points from one stream of
 * values. add() must get the blocks in track order, since valuesSeen_ alone tells where a block
 * lies. bytes() scales the kept points by the peak so far, so it belongs after the last block.
 */
#include "tool/internal/step_range_points.h"

#include <algorithm>

#include "tool/waveform_reduction.h"

namespace tenvik {

StepRangePoints::StepRangePoints(const Setup& setup)
    : first_(setup.firstStep),
      last_(setup.lastStep),
      sampleCount_(setup.sampleCount),
      kept_(setup.keep == Keep::points ? setup.keptPoints : 0),
      peaks_(static_cast<std::size_t>(last_ - first_ + 1), 0.0f),
      points_(static_cast<std::size_t>((last_ - first_ + 1) * kept_), 0.0f) {}

void StepRangePoints::add(std::span<const float> values) {
    const std::int64_t begin = valuesSeen_;
    const std::int64_t end = begin + std::ssize(values);
    valuesSeen_ = end;
    // Without this return, an empty first block could still enter the loop at i = 0 and read a
    // value that is not there.
    if (end == begin) {
        return;
    }
    // Point i of the steps lies at i * s: those in [begin, end) have i from ceil(begin / last)
    // to (end - 1) / first, and for each i the steps from ceil(begin / i) to (end - 1) / i.
    for (std::int64_t i = (begin + last_ - 1) / last_; i <= (end - 1) / first_; ++i) {
        // Value 0 is a point of every step, and i = 0 cannot be a divisor. With steps 3 to 5 and
        // block [10, 20), i runs from 2 to 6: i = 2 takes step 5 alone, i = 4 takes steps 3 and 4.
        const std::int64_t lowest = i == 0 ? first_ : std::max(first_, (begin + i - 1) / i);
        const std::int64_t highest = i == 0 ? last_ : std::min(last_, (end - 1) / i);
        for (std::int64_t step = lowest; step <= highest; ++step) {
            const float point = pointMagnitude(values[static_cast<std::size_t>(i * step - begin)]);
            const auto index = static_cast<std::size_t>(step - first_);
            peaks_[index] = std::max(peaks_[index], point);
            // Later points still count towards the peak above.
            if (i < kept_) {
                points_[index * static_cast<std::size_t>(kept_) + static_cast<std::size_t>(i)] =
                    point;
            }
        }
    }
}

float StepRangePoints::peak(std::int64_t step) const {
    return peaks_[static_cast<std::size_t>(step - first_)];
}

std::optional<std::vector<std::uint8_t>> StepRangePoints::bytes(std::int64_t step,
                                                                std::int64_t valueCount) const {
    const auto count = std::min(sampleCount_, pointCount(valueCount, step));
    if (count > kept_) {
        return std::nullopt;
    }
    const auto start = points_.begin() + (step - first_) * kept_;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
    const float top = peak(step);
    std::transform(start, start + count, bytes.begin(),
                   [top](float point) { return waveformByte(point, top); });
    return bytes;
}

}  // namespace tenvik
