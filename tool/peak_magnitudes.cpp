#include "tool/peak_magnitudes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace tenvik {
namespace {

// Values taken side by side: a loop of this fixed length over lanes of their own vectorises at
// -O2, and the lanes are folded once at the end.
constexpr std::size_t lanes = 32;

// The smallest and largest of `values` in their own integer type.
template <typename Integer>
std::pair<Integer, Integer> extremes(std::span<const Integer> values) {
    Integer low[lanes];
    Integer high[lanes];
    std::fill(std::begin(low), std::end(low), Integer{0});
    std::fill(std::begin(high), std::end(high), Integer{0});
    std::size_t i = 0;
    for (; i + lanes <= values.size(); i += lanes) {
        for (std::size_t j = 0; j < lanes; ++j) {
            const Integer value = values[i + j];
            low[j] = value < low[j] ? value : low[j];
            high[j] = value > high[j] ? value : high[j];
        }
    }
    Integer lowest = *std::min_element(std::begin(low), std::end(low));
    Integer highest = *std::max_element(std::begin(high), std::end(high));
    for (; i < values.size(); ++i) {
        lowest = std::min(lowest, values[i]);
        highest = std::max(highest, values[i]);
    }
    return {lowest, highest};
}

// The largest magnitude of integers whose extremes are `range`, in 64 bits (no overflow at the
// type's lowest value).
template <typename Integer>
std::int64_t magnitudeOf(std::pair<Integer, Integer> range) {
    return std::max(-std::int64_t{range.first}, std::int64_t{range.second});
}

// FFmpeg's conversions to float (libswresample): x * (1 / 2^15) and x * (1 / 2^31).
constexpr float int16Scale = 1.0f / 32768.0f;
constexpr float int32Scale = 1.0f / 2147483648.0f;

// Values one plane holds of frames [firstFrame, endFrame) of `block`.
template <typename Sample>
std::span<const Sample> planeFrames(const SampleBlock& block, int plane, std::int64_t firstFrame,
                                    std::int64_t endFrame) {
    const auto* samples = reinterpret_cast<const Sample*>(block.planes[plane]);
    return {samples + firstFrame, static_cast<std::size_t>(endFrame - firstFrame)};
}

template <typename Sample>
float blockMagnitude(const SampleBlock& block, std::int64_t begin, std::int64_t end) {
    if (begin >= end) {
        return 0.0f;
    }
    if (block.layout == ChannelLayout::interleaved) {
        return maxMagnitude(planeFrames<Sample>(block, 0, begin, end));
    }
    // Planar: the frames the range covers whole are read plane by plane; the values of the
    // frames it cuts into one by one.
    const std::int64_t channels = block.channels;
    const std::int64_t firstWhole = (begin + channels - 1) / channels;
    const std::int64_t endWhole = end / channels;
    float largest = 0.0f;
    const auto single = [&](std::int64_t value) {
        const auto plane = static_cast<int>(value % channels);
        largest = std::max(largest, maxMagnitude(planeFrames<Sample>(block, plane, value / channels,
                                                                     value / channels + 1)));
    };
    if (firstWhole > endWhole) {
        for (std::int64_t value = begin; value < end; ++value) {
            single(value);
        }
        return largest;
    }
    for (std::int64_t value = begin; value < firstWhole * channels; ++value) {
        single(value);
    }
    if (endWhole > firstWhole) {
        for (int plane = 0; plane < block.channels; ++plane) {
            largest = std::max(
                largest, maxMagnitude(planeFrames<Sample>(block, plane, firstWhole, endWhole)));
        }
    }
    for (std::int64_t value = endWhole * channels; value < end; ++value) {
        single(value);
    }
    return largest;
}

}  // namespace

float maxMagnitude(std::span<const float> values) {
    constexpr float infinity = std::numeric_limits<float>::infinity();
    float high[lanes] = {};
    std::size_t i = 0;
    const auto magnitude = [](float value) {
        const float absolute = std::fabs(value);
        // False for infinities and NaN: they count as 0.
        return absolute < infinity ? absolute : 0.0f;
    };
    for (; i + lanes <= values.size(); i += lanes) {
        for (std::size_t j = 0; j < lanes; ++j) {
            const float value = magnitude(values[i + j]);
            high[j] = value > high[j] ? value : high[j];
        }
    }
    float highest = *std::max_element(std::begin(high), std::end(high));
    for (; i < values.size(); ++i) {
        highest = std::max(highest, magnitude(values[i]));
    }
    return highest;
}

float maxMagnitude(std::span<const std::int16_t> values) {
    return static_cast<float>(magnitudeOf(extremes(values))) * int16Scale;
}

float maxMagnitude(std::span<const std::int32_t> values) {
    return static_cast<float>(magnitudeOf(extremes(values))) * int32Scale;
}

float maxMagnitude(const SampleBlock& block, std::int64_t begin, std::int64_t end) {
    switch (block.kind) {
        case SampleKind::int16:
            return blockMagnitude<std::int16_t>(block, begin, end);
        case SampleKind::int32:
            return blockMagnitude<std::int32_t>(block, begin, end);
        case SampleKind::float32:
            return blockMagnitude<float>(block, begin, end);
    }
    return 0.0f;
}

}  // namespace tenvik
