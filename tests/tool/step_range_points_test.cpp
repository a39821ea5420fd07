/*
 * Compares StepRangePoints, which follows a run of consecutive steps in one pass, with a separate
 * StepPoints for each step. Both get the same random values, one in uneven blocks and the other
 * whole, and peaks and bytes must match exactly. A second test limits the points kept.
 */
#include "tool/internal/step_range_points.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tool/waveform_reduction.h"
#include "tool_test_files.h"

namespace tenvik {
namespace {

// Every step of a range, fed in blocks of uneven sizes, gives what StepPoints gives for it alone.
TEST(StepRangePoints, EachStepEqualsItsOwnPoints) {
    const auto values = tenviktest::randomValues(50'000, 3);
    // The last range runs past the 50,000 values: step 49,999 still has points at 0 and 49,999,
    // while steps from 50,000 up have only the one at 0.
    const struct {
        std::int64_t firstStep, lastStep, sampleCount;
    } cases[] = {{1, 4, 100'000}, {1, 1, 7}, {40, 90, 1024}, {7000, 7200, 7}, {49'999, 60'000, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstStep << ".." << c.lastStep);
        StepRangePoints range({.firstStep = c.firstStep,
                               .lastStep = c.lastStep,
                               .sampleCount = c.sampleCount,
                               .keptPoints = c.sampleCount});
        std::size_t at = 0;
        // Block sizes run 1, 8, 57, 400, 2801 and so on, always from 1 to 4099, so the loop always
        // advances.
        for (std::size_t block = 1; at < values.size(); block = block * 7 % 4099 + 1) {
            const std::size_t size = std::min(block, values.size() - at);
            range.add(std::span(values).subspan(at, size));
            at += size;
        }
        for (std::int64_t step = c.firstStep; step <= c.lastStep; ++step) {
            StepPoints alone(step, c.sampleCount);
            alone.add(values);
            ASSERT_TRUE(range.follows(step));
            EXPECT_EQ(range.peak(step), alone.peak()) << step;
            EXPECT_EQ(range.bytes(step, std::ssize(values)), alone.bytes()) << step;
        }
        EXPECT_FALSE(range.follows(c.firstStep - 1));
        EXPECT_FALSE(range.follows(c.lastStep + 1));
    }
}

// Fewer points kept than a step has: no bytes rather than too few; the peak stays exact.
TEST(StepRangePoints, TooFewKeptPointsGiveNoBytes) {
    const auto values = tenviktest::randomValues(1000, 5);
    StepRangePoints range({.firstStep = 1, .lastStep = 2, .sampleCount = 1000, .keptPoints = 500});
    range.add(values);
    // Step 1 makes 1000 points of 1000 values, more than the 500 kept; step 2 makes exactly 500.
    EXPECT_EQ(range.bytes(1, 1000), std::nullopt);
    EXPECT_EQ(range.bytes(2, 1000)->size(), 500u);
    StepPoints alone(1, 1000);
    alone.add(values);
    EXPECT_EQ(range.peak(1), alone.peak());
}

}  // namespace
}  // namespace tenvik
