#include "tool/waveform_reduction.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tenvik {

std::int64_t waveformStep(std::int64_t valueCount, std::int64_t sampleCount) {
    return std::max<std::int64_t>(1, valueCount / sampleCount);
}

float pointMagnitude(float value) {
    return std::isfinite(value) ? std::fabs(value) : 0.0f;
}

StepPoints::StepPoints(std::int64_t step, std::int64_t sampleCount)
    : step_(step), sampleCount_(sampleCount) {}

void StepPoints::add(std::span<const float> values) {
    const std::int64_t end = valuesSeen_ + std::ssize(values);
    for (; nextPoint_ < end; nextPoint_ += step_) {
        const float point =
            pointMagnitude(values[static_cast<std::size_t>(nextPoint_ - valuesSeen_)]);
        peak_ = std::max(peak_, point);
        if (std::ssize(points_) < sampleCount_) {
            points_.push_back(point);
        }
    }
    valuesSeen_ = end;
}

std::vector<std::uint8_t> StepPoints::bytes() const {
    const float peak = peak_ > 0.0f ? peak_ : 1.0f;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(points_.size());
    std::transform(points_.begin(), points_.end(), std::back_inserter(bytes), [peak](float point) {
        return static_cast<std::uint8_t>((point / peak) * 255.0f);
    });
    return bytes;
}

std::vector<std::uint8_t> reduceWaveform(std::span<const float> values, std::int64_t sampleCount) {
    StepPoints points(waveformStep(std::ssize(values), sampleCount), sampleCount);
    points.add(values);
    return points.bytes();
}

}  // namespace tenvik
