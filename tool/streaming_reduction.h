#pragma once
// Waveform reduction while the track is still being decoded, when its length is only predicted.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "tool/internal/step_range_points.h"
#include "tool/waveform_reduction.h"

namespace tenvik {

// A prediction of how many values a track decodes to: `expected`, give or take `tolerance`.
struct ValueCountEstimate {
    std::int64_t expected = 0;
    std::int64_t tolerance = 0;
};

// Points all candidate steps together may keep (as 32-bit floats) before their number is cut.
inline constexpr std::int64_t candidatePointBudget = std::int64_t{4} << 20;

// The steps worth following for a track whose value count lies within the estimate: every step a
// count in [expected - tolerance, expected + tolerance] gives, fewer (those nearest the expected
// count's step) only when their points would exceed a few megabytes. sampleCount must be positive.
std::vector<std::int64_t> candidateSteps(std::int64_t sampleCount,
                                         const ValueCountEstimate& estimate);

// Reduces a track fed block by block without keeping it: follows the points of each candidate
// step and counts the values, so that at the end the step the real count gives is usually one of
// those followed. Points are kept as floats only while they fit a few megabytes; beyond that a
// candidate keeps its peak alone, and the bytes take another pass (ScaledPoints).
class StreamingReducer {
  public:
    // With no estimate no step is followed and only the values are counted.
    // sampleCount must be positive.
    StreamingReducer(std::int64_t sampleCount, const std::optional<ValueCountEstimate>& estimate);

    // Takes the next values of the track.
    void add(std::span<const float> values);
    // How many values were taken.
    std::int64_t valueCount() const { return valueCount_; }
    // The waveform, identical to reduceWaveform over all values taken; absent when the step of
    // the real count was not followed or its points were too many to keep (another pass with
    // the count, and then the peak, known gives it).
    std::optional<std::vector<std::uint8_t>> bytes() const;
    // The peak point of the real count's step; absent when that step was not followed.
    std::optional<float> peak() const;

  private:
    // The step the values taken give, when it is followed.
    std::optional<std::int64_t> realStep() const;

    std::int64_t sampleCount_;
    std::int64_t valueCount_ = 0;
    std::optional<StepRangePoints> candidates_;
};

}  // namespace tenvik
