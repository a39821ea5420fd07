/*
 * Places a track's points by a step counted in interleaved values, not frames; the step is worked
 * out from the track's length, so an answer holds for that length only.
 */
#include "tool/internal/point_plan.h"

#include <algorithm>

#include "tool/waveform_reduction.h"

namespace tenvik {

bool PointGrid::holdsPoint(std::int64_t trackFrames, std::int64_t first, std::int64_t count) const {
    return pointFrames(trackFrames, first, count).has_value();
}

std::optional<std::pair<std::int64_t, std::int64_t>> PointGrid::pointFrames(
    std::int64_t trackFrames, std::int64_t first, std::int64_t count) const {
    const std::int64_t step = waveformStep(trackFrames * channels, sampleCount);
    const std::int64_t from = first * channels;
    const std::int64_t to = std::min(first + count, trackFrames) * channels;
    // Rounds up to the first point: 2 channels, step 5 and frames 3 to 6 give values 6 to 13,
    // whose only point, 10, lies in frame 5.
    const std::int64_t point = (from + step - 1) / step * step;
    if (point >= to) {
        return std::nullopt;
    }
    const std::int64_t last = (to - 1) / step * step;
    return std::pair{point / channels, last / channels};
}

bool PointGrid::dense(std::int64_t trackFrames, std::int64_t blockFrames) const {
    return waveformStep(trackFrames * channels, sampleCount) <
           minimumPacketGap * blockFrames * channels;
}

}  // namespace tenvik
