/*
 * Pins reduceWaveform down with bytes worked out by hand, then uses it as the yardstick for the
 * classes that take values block by block. StepPoints, ScaledPoints and StreamingReducer are fed
 * random values and must reproduce its bytes exactly. The candidateSteps tests settle which steps
 * an estimated value count and its tolerance allow. The streaming cases then show the consequence:
 * a result depends on the real count's step being among those followed.
 */
#include "tool/waveform_reduction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tool/streaming_reduction.h"
#include "tool_test_files.h"

namespace tenvik {
namespace {

using Bytes = std::vector<std::uint8_t>;

// `count` values, each equal to `other` except those at multiples of `step`, which cycle
// through `points`.
std::vector<float> strided(std::size_t count, std::size_t step, std::vector<float> points,
                           float other) {
    std::vector<float> values(count, other);
    // step must be at least 1 or the loop would not advance, and points must not be empty. With
    // step 4 and points {0.5, 1.0}, indices 0, 4 and 8 get 0.5, 1.0 and 0.5.
    for (std::size_t i = 0; i < count; i += step) {
        values[i] = points[(i / step) % points.size()];
    }
    return values;
}

Bytes repeated(std::size_t count, Bytes pattern) {
    Bytes bytes;
    while (bytes.size() < count) {
        // The pattern is cut off at count: {127, 255} repeated to 5 gives 127, 255, 127, 255, 127.
        // It must not be empty unless count is 0.
        bytes.push_back(pattern[bytes.size() % pattern.size()]);
    }
    return bytes;
}

// Works on its own copy of the values; index must lie inside it.
std::vector<float> with(std::vector<float> values, std::size_t index, float value) {
    values[index] = value;
    return values;
}

struct ReductionCase {
    std::string name;
    std::vector<float> values;
    std::int64_t sampleCount;
    Bytes expected;
};

// GoogleTest finds this overload by argument type and prints the case's name instead of a dump of
// its bytes.
void PrintTo(const ReductionCase& c, std::ostream* out) {
    *out << c.name;
}

class TenvikReduction : public testing::TestWithParam<ReductionCase> {};

TEST_P(TenvikReduction, DecimatesAndScalesToThePeak) {
    EXPECT_EQ(reduceWaveform(GetParam().values, GetParam().sampleCount), GetParam().expected);
}

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// Bytes are point / peak * 255, truncated. In N4097 the extra point makes the peak 2, so 0.5 gives
// 63.75, kept as 63, and 1.0 gives 127.5, kept as 127. In OnePoint the step is 3, so only 0.1 is a
// point and, being its own peak, it becomes 255. The names become test names, so they must be
// unique and hold only characters GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(
    Cases, TenvikReduction,
    testing::Values(
        // Step 4: only every fourth value is a point; the loud values between never count.
        ReductionCase{"N4096", strided(4096, 4, {0.5f, 1.0f}, 9.0f), 1024,
                      repeated(1024, {127, 255})},
        // Step 4 with a 1025th point: it sets the peak but is not returned.
        ReductionCase{"N4097", with(strided(4097, 4, {0.5f, 1.0f}, 9.0f), 4096, 2.0f), 1024,
                      repeated(1024, {63, 127})},
        // Step 1: the first 1024 values; a peak among the last 476 still scales them.
        ReductionCase{"N1500", with(std::vector<float>(1500, 0.5f), 1400, 1.0f), 1024,
                      Bytes(1024, 127)},
        ReductionCase{"N10",
                      {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, -1.0f, -0.5f, 0.1f, 0.0f, 1.0f},
                      1024,
                      {0, 63, 127, 191, 255, 255, 127, 25, 0, 255}},
        ReductionCase{"N0", {}, 1024, {}},
        ReductionCase{"Silence", std::vector<float>(3000, 0.0f), 1024, Bytes(1024, 0)},
        ReductionCase{"NegativeAndPositiveHalf", {-0.5f, 0.5f, 1.0f}, 1024, {127, 127, 255}},
        ReductionCase{"HalvesAloneScaleToFull", {-0.5f, 0.5f}, 1024, {255, 255}},
        // Interleaved stereo, left 0.5 and right 1.0: an even step stays on the left channel.
        ReductionCase{"StereoEvenStep", strided(4096, 1, {0.5f, 1.0f}, 0.0f), 1024,
                      Bytes(1024, 255)},
        // An odd step alternates between the channels.
        ReductionCase{"StereoOddStep", strided(3072, 1, {0.5f, 1.0f}, 0.0f), 1024,
                      repeated(1024, {127, 255})},
        ReductionCase{
            "NotFiniteCountsAsZero", {nan, inf, -inf, 0.5f, -nan}, 1024, {0, 0, 0, 255, 0}},
        ReductionCase{"OnlyNotFinite", {nan, inf}, 1024, {0, 0}},
        ReductionCase{"FewerValuesThanPoints", std::vector<float>(3000, -0.25f), 5000,
                      Bytes(3000, 255)},
        ReductionCase{"OnePoint", {0.1f, 0.9f, 0.3f}, 1, {255}}),
    [](const testing::TestParamInfo<ReductionCase>& testCase) { return testCase.param.name; });

TEST(TenvikReduction, StepIsTheTruncatedQuotientAndAtLeastOne) {
    EXPECT_EQ(waveformStep(4096, 1024), 4);
    EXPECT_EQ(waveformStep(4097, 1024), 4);
    // 2047 / 1024 truncates to 1; in the next two lines the quotient is 0 and is raised to 1.
    EXPECT_EQ(waveformStep(2047, 1024), 1);
    EXPECT_EQ(waveformStep(10, 1024), 1);
    EXPECT_EQ(waveformStep(0, 1024), 1);
}

TEST(TenvikReduction, StepPointsTakeBlocksOfAnySize) {
    const auto values = tenviktest::randomValues(10007, 3);
    // The step is 10007 / 100 = 100, so blocks of 7 put the points at shifting offsets, and a
    // block of 20000 delivers everything in one call.
    for (const std::size_t block : {1u, 2u, 7u, 1000u, 20000u}) {
        StepPoints points(waveformStep(std::ssize(values), 100), 100);
        for (std::size_t i = 0; i < values.size(); i += block) {
            points.add(std::span(values).subspan(i, std::min(block, values.size() - i)));
        }
        EXPECT_EQ(points.bytes(), reduceWaveform(values, 100)) << "block " << block;
    }
}

TEST(TenvikReduction, KnownPeakGivesTheSameBytesWithoutKeepingPoints) {
    const auto values = tenviktest::randomValues(10007, 4);
    for (const std::int64_t sampleCount : {1, 100, 5000, 20000}) {
        // Two passes: the first finds only the peak, and the second can then scale each point as
        // it arrives. The counts give steps 10007, 100, 2 and 1, the last with fewer values than
        // points asked for.
        StepPoints peakOnly(waveformStep(std::ssize(values), sampleCount), sampleCount,
                            StepPoints::Keep::peakOnly);
        peakOnly.add(values);
        ScaledPoints scaled(std::ssize(values), sampleCount, peakOnly.peak());
        for (std::size_t i = 0; i < values.size(); i += 999) {
            scaled.add(std::span(values).subspan(i, std::min<std::size_t>(999, values.size() - i)));
        }
        // This counts the values fed in, not the points taken from them.
        EXPECT_EQ(scaled.valuesSeen(), std::ssize(values));
        EXPECT_EQ(scaled.bytes(), reduceWaveform(values, sampleCount)) << sampleCount << " points";
    }
}

TEST(TenvikReduction, PointCountRoundsUp) {
    EXPECT_EQ(pointCount(4096, 4), 1024);
    // Index 4096 is itself a multiple of 4, so the one value past 4096 adds a point.
    EXPECT_EQ(pointCount(4097, 4), 1025);
    EXPECT_EQ(pointCount(0, 4), 0);
    EXPECT_EQ(pointCount(1, 1), 1);
}

TEST(TenvikCandidateSteps, ExactEstimateGivesOneStep) {
    EXPECT_EQ(candidateSteps(1024, {4096, 0}), (std::vector<std::int64_t>{4}));
    EXPECT_EQ(candidateSteps(1024, {10, 0}), (std::vector<std::int64_t>{1}));
}

TEST(TenvikCandidateSteps, ToleranceAcrossAStepBoundaryGivesBoth) {
    // Counts from 4095 to 4097 are possible: 4095 / 1024 gives 3 and 4097 / 1024 gives 4.
    EXPECT_EQ(candidateSteps(1024, {4096, 1}), (std::vector<std::int64_t>{3, 4}));
    // The tolerance reaches below zero here, and the largest count, 1500, still gives step 1.
    EXPECT_EQ(candidateSteps(1024, {500, 1000}), (std::vector<std::int64_t>{1}));
}

// An hour of stereo with a thousandth of tolerance: every step a count in the tolerance gives is
// followed, at few points as at many, so one decode serves whatever the encoder delay.
TEST(TenvikCandidateSteps, WideToleranceFollowsEveryStepItAllows) {
    const std::int64_t hourOfStereo = 3600LL * 48000 * 2;
    for (const std::int64_t sampleCount : {7, 1024}) {
        const auto steps = candidateSteps(sampleCount, {hourOfStereo, 400000});
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(steps.front(), waveformStep(hourOfStereo - 400000, sampleCount)) << sampleCount;
        EXPECT_EQ(steps.back(), waveformStep(hourOfStereo + 400000, sampleCount)) << sampleCount;
        // Together with the two ends, the size shows that no step is left out. At 1024 points the
        // steps run from 337,109 to 337,890, which makes 782; at 7 points there are 114,287.
        EXPECT_EQ(std::ssize(steps), steps.back() - steps.front() + 1) << sampleCount;
    }
}

// The tolerance alone would allow steps 9 and 10 in the first case and 950 to 1050 in the second.
// The limit leaves only the estimate's own step, 10, in the first and four steps in the second.
TEST(TenvikCandidateSteps, ManyPointsLimitTheNumberOfSteps) {
    EXPECT_EQ(candidateSteps(100'000'000, {1'000'000'000, 50'000'000}),
              (std::vector<std::int64_t>{10}));
    EXPECT_EQ(std::ssize(candidateSteps(1'000'000, {1'000'000'000, 50'000'000})), 4);
}

struct StreamingCase {
    std::string name;
    std::size_t valueCount;
    std::int64_t sampleCount;
    std::optional<ValueCountEstimate> estimate;
    bool followed;  // whether the real count's step is among those followed
};

void PrintTo(const StreamingCase& c, std::ostream* out) {
    *out << c.name;
}

class TenvikStreaming : public testing::TestWithParam<StreamingCase> {};

TEST_P(TenvikStreaming, EqualsTheWholeTrackReductionWhenTheStepWasFollowed) {
    const auto& c = GetParam();
    const auto values = tenviktest::randomValues(c.valueCount, 11);
    StreamingReducer reducer(c.sampleCount, c.estimate);
    for (std::size_t i = 0; i < values.size(); i += 333) {
        // 333 does not divide most of the counts used, so the final block is usually shorter and
        // must be cut to what remains.
        reducer.add(std::span(values).subspan(i, std::min<std::size_t>(333, values.size() - i)));
    }
    EXPECT_EQ(reducer.valueCount(), std::ssize(values));
    const auto bytes = reducer.bytes();
    // Bytes and peak must be present or absent together here, unlike in the next test, where only
    // the peak is left.
    ASSERT_EQ(bytes.has_value(), c.followed);
    ASSERT_EQ(reducer.peak().has_value(), c.followed);
    if (bytes) {
        EXPECT_EQ(*bytes, reduceWaveform(values, c.sampleCount));
    }
}

TEST(TenvikStreaming, TooManyPointsToKeepLeaveThePeakAlone) {
    // As many points as values makes the step 1, so all five million values are points. That is
    // also why the plain maximum over every value below is the right peak to expect.
    const std::int64_t count = 5'000'000;
    const auto values = tenviktest::randomValues(count, 12);
    StreamingReducer reducer(count, ValueCountEstimate{count, 0});
    reducer.add(values);
    EXPECT_EQ(reducer.bytes(), std::nullopt);
    float peak = 0.0f;
    for (const float value : values) {
        peak = std::max(peak, std::fabs(value));
    }
    EXPECT_EQ(reducer.peak(), peak);
}

// WithinTolerance allows counts from 47000 to 51000, so steps 45 to 49, and the real step 50000 /
// 1024 = 48 is among them. JustBelowStepBoundary expects step 48 with no tolerance, but 49151
// values give 47. CountOutsideTheTolerance allows steps 19933 to 20066 while the real one is
// 16666. In EmptyTrack the real count 0 still has step 1, so the result is present but empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, TenvikStreaming,
    testing::Values(
        StreamingCase{"Exact", 50000, 1024, ValueCountEstimate{50000, 0}, true},
        StreamingCase{"WithinTolerance", 50000, 1024, ValueCountEstimate{49000, 2000}, true},
        StreamingCase{"JustBelowStepBoundary", 49151, 1024, ValueCountEstimate{49152, 0}, false},
        StreamingCase{"FarOff", 50000, 1024, ValueCountEstimate{150000, 8000}, false},
        StreamingCase{"NoEstimate", 50000, 1024, std::nullopt, false},
        StreamingCase{"ShortTrack", 700, 1024, ValueCountEstimate{800, 200}, true},
        StreamingCase{"EmptyTrack", 0, 1024, ValueCountEstimate{0, 100}, true},
        StreamingCase{"FewPoints", 50000, 3, ValueCountEstimate{50000, 200}, true},
        // Many steps in the tolerance at few points: all of them are followed.
        StreamingCase{"FewPointsFarFromTheExpectedStep", 50000, 3, ValueCountEstimate{50100, 200},
                      true},
        StreamingCase{"CountOutsideTheTolerance", 50000, 3, ValueCountEstimate{60000, 200}, false}),
    [](const testing::TestParamInfo<StreamingCase>& testCase) { return testCase.param.name; });

}  // namespace
}  // namespace tenvik
