/*
 * Checks maxMagnitude for spans of 16-bit, 32-bit and float samples and for value ranges of a
 * planar block. The integer and planar tests take their expected value from oneByOne on the same
 * values, while the float test states its results outright. The comparisons are exact, so a result
 * that is off only by rounding fails too.
 */
#include "tool/peak_magnitudes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "tool_test_files.h"

namespace tenvik {
namespace {

constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// The largest magnitude as the values' float conversion gives it, one value at a time.
template <typename Sample>
float oneByOne(const std::vector<Sample>& values, float scale) {
    float largest = 0.0f;
    for (const Sample value : values) {
        const float converted = static_cast<float>(value) * scale;
        // Without this check an infinity would become the largest and stay so. When nothing finite
        // remains, the result is the starting 0, as for no values.
        if (std::isfinite(converted)) {
            largest = std::max(largest, std::fabs(converted));
        }
    }
    return largest;
}

// Lengths around the lanes taken side by side, and the extremes at every position among them.
TEST(PeakMagnitudes, Int16ExtremesAnywhere) {
    for (const std::size_t length : {1, 31, 32, 33, 64, 100}) {
        for (std::size_t at = 0; at < length; ++at) {
            for (const std::int16_t extreme :
                 {std::int16_t{-32768}, std::int16_t{32767}, std::int16_t{-3}, std::int16_t{5}}) {
                // The filler 1 is smaller in magnitude than each extreme, so a search that misses
                // position `at` gives too small a result.
                std::vector<std::int16_t> values(length, 1);
                values[at] = extreme;
                EXPECT_EQ(maxMagnitude(std::span<const std::int16_t>(values)),
                          oneByOne(values, 1.0f / 32768.0f))
                    << length << " values, " << extreme << " at " << at;
            }
        }
    }
    const std::vector<std::int16_t> lowest = {-32768};
    // The magnitude 32768 does not fit in 16 bits, so an absolute value kept in that type could
    // not hold it. The stated 1.0 checks this without oneByOne.
    EXPECT_EQ(maxMagnitude(std::span<const std::int16_t>(lowest)), 1.0f);
}

TEST(PeakMagnitudes, Int32ExtremesAnywhere) {
    const std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    const std::int32_t highest = std::numeric_limits<std::int32_t>::max();
    // 24-bit samples as FFmpeg decodes them: shifted to the top.
    const std::int32_t lowest24 = -8388608 * 256;
    for (const std::size_t length : {1, 32, 45}) {
        for (std::size_t at = 0; at < length; ++at) {
            // Lowest and highest both scale to 1.0, since 2147483647 rounds to 2147483648 as a
            // float, while 8388607 * 256 converts exactly and stays just below 1. The last, 512,
            // still exceeds the filler's 256.
            for (const std::int32_t extreme : {lowest, highest, lowest24, 8388607 * 256, 1 << 9}) {
                std::vector<std::int32_t> values(length, -256);
                values[at] = extreme;
                EXPECT_EQ(maxMagnitude(std::span<const std::int32_t>(values)),
                          oneByOne(values, 1.0f / 2147483648.0f))
                    << length << " values, " << extreme << " at " << at;
            }
        }
    }
}

TEST(PeakMagnitudes, FloatsNotFiniteCountAsZero) {
    struct Case {
        std::vector<float> values;
        float expected;
    };
    const Case cases[] = {
        {{}, 0.0f},
        {{-0.5f, 0.25f}, 0.5f},
        {{nan, -infinity, infinity}, 0.0f},
        {{0.1f, nan, -0.7f, infinity}, 0.7f},
        {std::vector<float>(40, -infinity), 0.0f},
        {[] {
             std::vector<float> values(70, nan);
             // The only finite value, with NaNs on both sides: neither may hide it.
             values[65] = -0.125f;
             return values;
         }(),
         0.125f},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(maxMagnitude(std::span<const float>(testCase.values)), testCase.expected);
    }
}

// Every range of a planar block gives what the same values interleaved give.
TEST(PeakMagnitudes, PlanarRangesEqualInterleaved) {
    constexpr int channels = 3;
    constexpr std::int64_t frames = 40;
    const auto interleaved = tenviktest::randomValues(channels * frames, 7);
    std::vector<std::vector<float>> planes(channels, std::vector<float>(frames));
    for (std::int64_t i = 0; i < channels * frames; ++i) {
        // Value i belongs to channel i % 3 of frame i / 3: value 7 goes to channel 1, frame 2.
        planes[i % channels][i / channels] = interleaved[static_cast<std::size_t>(i)];
    }
    const std::uint8_t* planePointers[channels];
    for (int c = 0; c < channels; ++c) {
        planePointers[c] = reinterpret_cast<const std::uint8_t*>(planes[c].data());
    }
    const SampleBlock planar{.kind = SampleKind::float32,
                             .layout = ChannelLayout::planar,
                             .channels = channels,
                             .frames = frames,
                             .planes = planePointers};
    // The bounds count interleaved values, not frames, so a range may start and stop inside a
    // frame: [1, 5) takes channels 1 and 2 of frame 0, then 0 and 1 of frame 1. Empty ranges are
    // included and expect 0.
    for (std::int64_t begin = 0; begin <= channels * frames; ++begin) {
        for (std::int64_t end = begin; end <= channels * frames; ++end) {
            const std::vector<float> range(interleaved.begin() + begin, interleaved.begin() + end);
            ASSERT_EQ(maxMagnitude(planar, begin, end), oneByOne(range, 1.0f))
                << "[" << begin << ", " << end << ")";
        }
    }
}

}  // namespace
}  // namespace tenvik
