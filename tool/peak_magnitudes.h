#pragma once
// The largest magnitude of a run of audio values, taken in the sample format the values come in
// and given as the 32-bit float FFmpeg's conversion makes of it. The conversions are monotonic in
// the magnitude, so the converted largest magnitude is the largest converted magnitude.

#include <cstdint>
#include <span>

namespace tenvik {

// The sample formats decoded values come in.
enum class SampleKind {
    int16,    // x / 32768
    int32,    // x / 2^31 (24-bit samples shifted to the top, as FFmpeg decodes them)
    float32,  // as they are; a value that is not finite counts as 0
};

// Where the channels of a block lie in memory.
enum class ChannelLayout {
    interleaved,  // one plane: left, right, left, right, ...
    planar,       // one plane a channel
};

// Decoded values as a decoder hands them out, before any conversion.
struct SampleBlock {
    SampleKind kind = SampleKind::float32;
    ChannelLayout layout = ChannelLayout::interleaved;
    int channels = 1;
    std::int64_t frames = 0;  // values per channel
    const std::uint8_t* const* planes = nullptr;
};

// The largest pointMagnitude of `values`, 0 when there are none. Each takes its values in
// their own format; maxMagnitude(std::span<const std::int16_t>({-32768})) == 1.0f.
[[nodiscard]] float maxMagnitude(std::span<const float> values);
[[nodiscard]] float maxMagnitude(std::span<const std::int16_t> values);
[[nodiscard]] float maxMagnitude(std::span<const std::int32_t> values);

// The largest magnitude of `block`'s values [begin, end), counted in interleaved order
// (value i is channel i % channels of frame i / channels); 0 when the range is empty.
[[nodiscard]] float maxMagnitude(const SampleBlock& block, std::int64_t begin, std::int64_t end);

}  // namespace tenvik
