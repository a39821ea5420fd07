/*
 * Checks the peak envelope, which cuts the values into stretches of `step`, takes the largest
 * magnitude of each and scales it to a byte by the overall peak. A plain value-by-value version
 * here supplies the expected bytes. The envelope is fed the same values in random blocks and asked
 * for each step it follows, since neither the block limits nor the other steps may change a
 * result. Further tests cover too few kept points, a peak known beforehand and a short last
 * stretch.
 */
#include "tool/peak_envelope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "tool_test_files.h"

namespace tenvik {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The peak envelope of the whole of `values` at `step`, computed here value by value.
Bytes reference(const std::vector<float>& values, std::int64_t step, std::int64_t sampleCount) {
    std::vector<float> points;
    for (std::size_t start = 0; start < values.size(); start += static_cast<std::size_t>(step)) {
        float largest = 0.0f;
        for (std::size_t i = start; i < std::min(values.size(), start + step); ++i) {
            // NaN and infinities leave `largest` as it is, so a stretch made up of them gives 0.
            largest = std::isfinite(values[i]) ? std::max(largest, std::fabs(values[i])) : largest;
        }
        points.push_back(largest);
    }
    // Taken over all points, including those beyond `sampleCount`: 10,007 values at step 1000 make
    // 11 points, and the eleventh can set the scale although only 10 bytes come out.
    const float peak = points.empty() ? 0.0f : *std::max_element(points.begin(), points.end());
    Bytes bytes;
    for (std::size_t i = 0; i < std::min(points.size(), static_cast<std::size_t>(sampleCount));
         ++i) {
        // The cast cuts the fraction off, so 76.5 becomes 76. When all points are 0, dividing by 1
        // keeps the bytes 0 and avoids 0/0.
        bytes.push_back(
            static_cast<std::uint8_t>(points[i] / (peak > 0.0f ? peak : 1.0f) * 255.0f));
    }
    return bytes;
}

// Feeds `values` to `envelope` in blocks of random lengths up to `longest`.
void feed(PeakEnvelope& envelope, const std::vector<float>& values, std::size_t longest,
          unsigned seed) {
    std::mt19937 engine(seed);
    // Lengths start at 0 so that empty blocks are fed too. `longest` must be above 0, or `at`
    // would never advance and the loop would not end.
    std::uniform_int_distribution<std::size_t> length(0, longest);
    for (std::size_t at = 0; at < values.size();) {
        const std::size_t count = std::min(values.size() - at, length(engine));
        envelope.add(std::span<const float>(values).subspan(at, count));
        at += count;
    }
}

// Steps run from `firstStep` to `lastStep`, both included. `sampleCount` also serves as the number
// of points kept, which is enough even where a step has more points than that.
struct EnvelopeCase {
    const char* name;
    std::size_t valueCount;
    std::int64_t sampleCount;
    std::int64_t firstStep;
    std::int64_t lastStep;
    std::size_t longestBlock;
};

class PeakEnvelopeSteps : public testing::TestWithParam<EnvelopeCase> {};

// Each followed step gives the envelope of that step over all values, whatever the blocks.
TEST_P(PeakEnvelopeSteps, EveryFollowedStepEqualsItsEnvelope) {
    const EnvelopeCase& c = GetParam();
    auto values = tenviktest::randomValues(c.valueCount, 11);
    // Falling magnitudes keep the most pieces; a value that is not finite counts as 0.
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The factor falls evenly from 1 towards 0; for four values it is 1, 0.75, 0.5 and 0.25.
        values[i] *= 1.0f - static_cast<float>(i) / static_cast<float>(values.size());
    }
    if (!values.empty()) {
        values[values.size() / 3] = std::nanf("");
    }
    // Two seeds split the same values into different blocks, and both must give the same bytes.
    for (const unsigned seed : {1u, 2u}) {
        PeakEnvelope envelope({.firstStep = c.firstStep,
                               .lastStep = c.lastStep,
                               .sampleCount = c.sampleCount,
                               .keptPoints = c.sampleCount});
        feed(envelope, values, c.longestBlock, seed);
        EXPECT_EQ(envelope.valueCount(), std::ssize(values));
        for (std::int64_t step = c.firstStep; step <= c.lastStep; ++step) {
            const auto bytes = envelope.bytes(step);
            // Without values a followed step still has a result, an empty vector; a missing one is
            // kept for steps that cannot be answered, such as the one after `lastStep`.
            ASSERT_TRUE(bytes.has_value()) << "step " << step;
            EXPECT_EQ(*bytes, reference(values, step, c.sampleCount)) << "step " << step;
        }
        EXPECT_FALSE(envelope.bytes(c.lastStep + 1).has_value());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PeakEnvelopeSteps,
    testing::Values(EnvelopeCase{"OneStepLongBlocks", 10'007, 10, 1000, 1000, 4096},
                    EnvelopeCase{"OneStepShortBlocks", 10'007, 10, 1000, 1000, 7},
                    EnvelopeCase{"StepsAroundTheBlock", 5'003, 64, 70, 90, 80},
                    EnvelopeCase{"ManyStepsOnePoint", 3'001, 1, 2'900, 3'100, 256},
                    EnvelopeCase{"StepOfOne", 300, 1000, 1, 3, 17},
                    EnvelopeCase{"NoValues", 0, 5, 1, 4, 10}),
    [](const testing::TestParamInfo<EnvelopeCase>& testCase) { return testCase.param.name; });

// Fewer points kept than the step has: no bytes; with the peak known, one step keeps bytes only.
TEST(PeakEnvelope, KeptPointsAndKnownPeak) {
    const auto values = tenviktest::randomValues(4'000, 3);
    // 4,000 values at step 40 make 100 points, all of them asked for, so keeping 99 is one too
    // few.
    PeakEnvelope few({.firstStep = 40, .lastStep = 40, .sampleCount = 100, .keptPoints = 99});
    few.add(values);
    EXPECT_FALSE(few.bytes(40).has_value());

    // Keeping no points gives up the bytes but still measures the peak, which a second pass over
    // the same values can then be given.
    PeakEnvelope countOnly({.firstStep = 40, .lastStep = 40, .sampleCount = 100, .keptPoints = 0});
    countOnly.add(values);
    EXPECT_FALSE(countOnly.bytes(40).has_value());
    float largest = 0.0f;
    for (const float value : values) {
        largest = std::max(largest, std::fabs(value));
    }
    const float peak = countOnly.peak();
    EXPECT_EQ(peak, largest);

    // With the peak given up front, the bytes must equal those scaled by a peak found afterwards.
    PeakEnvelope scaled({.firstStep = 40,
                         .lastStep = 40,
                         .sampleCount = 100,
                         .keptPoints = 100,
                         .knownPeak = peak});
    feed(scaled, values, 500, 4);
    EXPECT_EQ(scaled.bytes(40), reference(values, 40, 100));
}

// The last stretch, shorter than the step, is a point of its own.
TEST(PeakEnvelope, ShortLastStretch) {
    const std::vector<float> values = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, -1.0f};
    // The stretches' largest magnitudes are 0.3, 0.6 and 1.0, the last from two values and a
    // negative one. Times 255 and cut, they are 76, 153 and 255. Asking for 5 points adds no
    // padding: three come out.
    PeakEnvelope envelope({.firstStep = 3, .lastStep = 3, .sampleCount = 5, .keptPoints = 3});
    envelope.add(values);
    EXPECT_EQ(envelope.bytes(3), (Bytes{76, 153, 255}));
}

}  // namespace
}  // namespace tenvik
