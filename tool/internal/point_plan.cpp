#include "tool/internal/point_plan.h"

#include <algorithm>

#include "tool/waveform_reduction.h"

namespace tenvik {

bool PointGrid::holdsPoint(std::int64_t trackFrames, std::int64_t first, std::int64_t count) const {
    const std::int64_t step = waveformStep(trackFrames * channels, sampleCount);
    const std::int64_t from = first * channels;
    const std::int64_t to = std::min(first + count, trackFrames) * channels;
    const std::int64_t point = (from + step - 1) / step * step;
    return point < to;
}

bool PointGrid::dense(std::int64_t trackFrames, std::int64_t blockFrames) const {
    return waveformStep(trackFrames * channels, sampleCount) <
           minimumPacketGap * blockFrames * channels;
}

}  // namespace tenvik
