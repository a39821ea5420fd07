#pragma once
// Reduction of a decoded audio track (one flat list of 32-bit float values, channels
// interleaved) to waveform bytes: plain decimation by an integer step, scaled to the peak.

#include <cstdint>
#include <span>
#include <vector>

namespace tenvik {

// The number of waveform points when the caller names none.
inline constexpr std::int64_t defaultSampleCount = 1024;

// The distance between the values that become points: max(1, valueCount / sampleCount),
// truncating. sampleCount must be positive.
std::int64_t waveformStep(std::int64_t valueCount, std::int64_t sampleCount);

// What a decoded value contributes as a point: its magnitude; a value that is not finite counts
// as 0.
float pointMagnitude(float value);

// The points of one step, collected from values fed in track order: value i is a point when
// i is a multiple of the step. Keeps only the first sampleCount points and the peak over all
// of them, so its memory does not grow with the track.
class StepPoints {
  public:
    // step and sampleCount must be positive.
    StepPoints(std::int64_t step, std::int64_t sampleCount);

    // Takes the next values of the track.
    void add(std::span<const float> values);
    std::int64_t step() const { return step_; }
    // The waveform: each kept point p as the byte truncate((p / peak) * 255) computed in 32-bit
    // float, where peak is the largest point, or 1 when there is none or it is 0.
    std::vector<std::uint8_t> bytes() const;

  private:
    std::int64_t step_;
    std::int64_t sampleCount_;
    std::int64_t valuesSeen_ = 0;
    std::int64_t nextPoint_ = 0;
    std::vector<float> points_;
    float peak_ = 0.0f;
};

// The waveform of a whole decoded track: step waveformStep(values.size(), sampleCount), points
// at 0, step, 2 step, ..., the peak over all points, the first sampleCount bytes.
// sampleCount must be positive.
std::vector<std::uint8_t> reduceWaveform(std::span<const float> values, std::int64_t sampleCount);

}  // namespace tenvik
