#pragma once
// Conversion of decoded audio frames to interleaved 32-bit float values.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "tool/ffmpeg_handles.h"

namespace tenvik {

// Receives consecutive blocks of decoded values, channels interleaved.
using ValueSink = std::function<void(std::span<const float>)>;

// Converts decoded frames with libswresample to interleaved 32-bit floats at the sample rate and
// channel count of the first frame; a later frame in another format is converted to those too.
class FloatConverter {
  public:
    // Converts one frame and hands the values to `sink`; false when the conversion fails.
    bool convert(const AVFrame& frame, const ValueSink& sink);
    // Hands over any values the converter still holds; false when that fails.
    bool drain(const ValueSink& sink);

  private:
    struct InputFormat {
        int sampleFormat = -1;
        int sampleRate = 0;
        int channels = 0;
        bool operator==(const InputFormat&) const = default;
    };

    bool configure(const InputFormat& input);
    // Runs the resampler on `sampleCount` samples per channel of `planes` (null to flush) and
    // hands the values on; returns the samples per channel produced, negative on failure.
    int run(const std::uint8_t** planes, int sampleCount, const ValueSink& sink);

    ResamplerHandle resampler_;
    InputFormat input_;
    int outputRate_ = 0;
    int outputChannels_ = 0;
    std::vector<float> buffer_;
};

}  // namespace tenvik
