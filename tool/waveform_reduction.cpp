/*
 * Thins a track to every step-th value and scales the magnitudes to bytes against the largest one.
 * StepPoints learns that peak as it goes, so it scales only in bytes(), after the last add.
 * ScaledPoints is given the peak and scales at once, storing no floats.
 */
#include "tool/waveform_reduction.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tenvik {

std::int64_t waveformStep(std::int64_t valueCount, std::int64_t sampleCount) {
    // 4097 values for 1024 samples give step 4; a track shorter than sampleCount divides to 0,
    // raised to 1.
    return std::max<std::int64_t>(1, valueCount / sampleCount);
}

float pointMagnitude(float value) {
    // A NaN or infinity let through would spoil the peak and the conversion to a byte.
    return std::isfinite(value) ? std::fabs(value) : 0.0f;
}

std::uint8_t waveformByte(float point, float peak) {
    // Fits a byte only while 0 <= point <= peak.
    return static_cast<std::uint8_t>((point / (peak > 0.0f ? peak : 1.0f)) * 255.0f);
}

std::int64_t pointCount(std::int64_t valueCount, std::int64_t step) {
    return valueCount / step + (valueCount % step != 0 ? 1 : 0);
}

StepPoints::StepPoints(std::int64_t step, std::int64_t sampleCount, Keep keep)
    : cursor_(step), sampleCount_(sampleCount), keep_(keep) {}

void StepPoints::add(std::span<const float> values) {
    cursor_.add(values, [this](float value) { takePoint(pointMagnitude(value)); });
}

void StepPoints::takePoint(float point) {
    // Runs before the limit check, so points past sampleCount still raise the peak: with 4097
    // values at step 4, the 1025th counts but isn't kept.
    peak_ = std::max(peak_, point);
    if (keep_ == Keep::points && std::ssize(points_) < sampleCount_) {
        points_.push_back(point);
    }
}

std::vector<std::uint8_t> StepPoints::bytes() const {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(points_.size());
    std::transform(points_.begin(), points_.end(), std::back_inserter(bytes),
                   [this](float point) { return waveformByte(point, peak_); });
    return bytes;
}

ScaledPoints::ScaledPoints(std::int64_t valueCount, std::int64_t sampleCount, float peak)
    : cursor_(waveformStep(valueCount, sampleCount)), sampleCount_(sampleCount), peak_(peak) {
    bytes_.reserve(
        static_cast<std::size_t>(std::min(sampleCount, pointCount(valueCount, cursor_.step()))));
}

void ScaledPoints::add(std::span<const float> values) {
    cursor_.add(values, [this](float value) {
        if (std::ssize(bytes_) < sampleCount_) {
            bytes_.push_back(waveformByte(pointMagnitude(value), peak_));
        }
    });
}

std::vector<std::uint8_t> reduceWaveform(std::span<const float> values, std::int64_t sampleCount) {
    StepPoints points(waveformStep(std::ssize(values), sampleCount), sampleCount);
    points.add(values);
    return points.bytes();
}

}  // namespace tenvik
