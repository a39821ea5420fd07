#pragma once
// The points of a run of consecutive steps, followed together through a track's values.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tenvik {

// For every step in [firstStep, lastStep], what StepPoints keeps of it, in one pass whose work
// is the number of points taken, not steps times blocks: value i is a point of step s when i is
// a multiple of s.
class StepRangePoints {
  public:
    enum class Keep { points, peakOnly };

    struct Setup {
        std::int64_t firstStep = 1;
        std::int64_t lastStep = 1;
        std::int64_t sampleCount = 1;  // the waveform's points
        std::int64_t keptPoints = 1;  // points kept per step with Keep::points, at most sampleCount
        Keep keep = Keep::points;
    };

    // Steps and sampleCount must be positive, lastStep >= firstStep.
    explicit StepRangePoints(const Setup& setup);

    // Takes the next values of the track.
    void add(std::span<const float> values);
    bool follows(std::int64_t step) const { return step >= first_ && step <= last_; }
    // The largest point of `step` so far, 0 when there is none. `step` must be followed.
    [[nodiscard]] float peak(std::int64_t step) const;
    // The waveform of `step` for a track of `valueCount` values: waveformByte of each of its
    // first sampleCount points against its peak; absent when fewer points were kept than that
    // (or Keep::peakOnly). `step` must be followed.
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> bytes(std::int64_t step,
                                                                 std::int64_t valueCount) const;

  private:
    std::int64_t first_;
    std::int64_t last_;
    std::int64_t sampleCount_;
    std::int64_t kept_;  // points kept per step
    std::int64_t valuesSeen_ = 0;
    std::vector<float> peaks_;
    std::vector<float> points_;  // step s's point i at (s - first_) * kept_ + i
};

}  // namespace tenvik
