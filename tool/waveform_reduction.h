#pragma once
// Reduction of a decoded audio track (one flat list of 32-bit float values, channels
// interleaved) to waveform bytes: plain decimation by an integer step, scaled to the peak.

#include <cstdint>
#include <span>
#include <vector>

#include "tool/internal/point_cursor.h"

namespace tenvik {

// The number of waveform points when the caller names none.
inline constexpr std::int64_t defaultSampleCount = 1024;

// A waveform with the number of values it was computed over.
struct CountedWaveform {
    std::vector<std::uint8_t> bytes;
    std::int64_t valueCount = 0;  // every channel's values, as the whole decode gives them
};

// The distance between the values that become points: max(1, valueCount / sampleCount),
// truncating. sampleCount must be positive.
std::int64_t waveformStep(std::int64_t valueCount, std::int64_t sampleCount);

// What a decoded value contributes as a point: its magnitude; a value that is not finite counts
// as 0.
float pointMagnitude(float value);

// The byte of one point: truncate((point / peak) * 255) computed in 32-bit float, with a peak
// of 0 counting as 1. waveformByte(0.5f, 1.0f) == 127
std::uint8_t waveformByte(float point, float peak);

// How many points a track of valueCount values has at `step`: ceil(valueCount / step).
// pointCount(4097, 4) == 1025
std::int64_t pointCount(std::int64_t valueCount, std::int64_t step);

// The points of one step, collected from values fed in track order: value i is a point when
// i is a multiple of the step. What it keeps does not grow with the track: the peak over all
// points, and with Keep::points the first sampleCount of them as floats.
class StepPoints {
  public:
    enum class Keep { points, peakOnly };

    // step and sampleCount must be positive.
    StepPoints(std::int64_t step, std::int64_t sampleCount, Keep keep = Keep::points);

    // Takes the next values of the track.
    void add(std::span<const float> values);
    // Takes the next `count` values of the track without their floats: magnitudeAt(i) gives
    // pointMagnitude of value i among them, and is asked for the points alone.
    template <typename MagnitudeAt>
    void addMagnitudes(std::int64_t count, MagnitudeAt&& magnitudeAt) {
        cursor_.addCount(
            count, [this, &magnitudeAt](std::int64_t offset) { takePoint(magnitudeAt(offset)); });
    }
    std::int64_t step() const { return cursor_.step(); }
    // The largest point so far, 0 when there is none.
    float peak() const { return peak_; }
    // The waveform: waveformByte of each kept point against the peak. Keep::points only.
    std::vector<std::uint8_t> bytes() const;

  private:
    // Takes the magnitude of the next point.
    void takePoint(float point);

    PointCursor cursor_;
    std::int64_t sampleCount_;
    Keep keep_;
    std::vector<float> points_;
    float peak_ = 0.0f;
};

// The waveform of a track whose value count and peak point are already known (from an earlier
// pass): keeps nothing but the bytes themselves, reserved at once (std::bad_alloc when they do
// not fit in memory).
class ScaledPoints {
  public:
    // sampleCount must be positive.
    ScaledPoints(std::int64_t valueCount, std::int64_t sampleCount, float peak);

    // Takes the next values of the track.
    void add(std::span<const float> values);
    // The values taken so far.
    std::int64_t valuesSeen() const { return cursor_.valuesSeen(); }
    // The waveform, complete once all values were taken.
    std::vector<std::uint8_t>& bytes() { return bytes_; }

  private:
    PointCursor cursor_;
    std::int64_t sampleCount_;
    float peak_;
    std::vector<std::uint8_t> bytes_;
};

// The waveform of a whole decoded track: step waveformStep(values.size(), sampleCount), points
// at 0, step, 2 step, ..., the peak over all points, the first sampleCount bytes.
// sampleCount must be positive.
std::vector<std::uint8_t> reduceWaveform(std::span<const float> values, std::int64_t sampleCount);

}  // namespace tenvik
