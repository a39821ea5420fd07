#include "tool/internal/point_plan.h"

#include <gtest/gtest.h>

#include <string>

namespace tenvik {
namespace {

struct HoldsCase {
    std::string name;
    std::int64_t trackFrames;
    std::int64_t first;
    std::int64_t count;
    bool holds;
};

void PrintTo(const HoldsCase& c, std::ostream* out) {
    *out << c.name;
}

class PointGridHolds : public testing::TestWithParam<HoldsCase> {};

// Stereo, 10 points: a track of 1000 frames (2000 values) has a point every 200 values, at
// frames 0, 100, 200, ..., 900.
TEST_P(PointGridHolds, FindsThePointsInARangeOfFrames) {
    const PointGrid grid{.sampleCount = 10, .channels = 2, .minimumPacketGap = 4};
    const auto& c = GetParam();
    EXPECT_EQ(grid.holdsPoint(c.trackFrames, c.first, c.count), c.holds);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PointGridHolds,
    testing::Values(HoldsCase{"FirstFrame", 1000, 0, 1, true},
                    HoldsCase{"BetweenPoints", 1000, 1, 99, false},
                    HoldsCase{"EndsJustBeforeAPoint", 1000, 50, 50, false},
                    HoldsCase{"EndsJustAfterAPoint", 1000, 50, 51, true},
                    HoldsCase{"LastPoint", 1000, 900, 1, true},
                    HoldsCase{"BeyondTheTrack", 1000, 1000, 500, false},
                    // 1999 frames: a point every 399 values, at frames 0, 199.5 (value 399,
                    // the right channel of frame 199), 399, ...
                    HoldsCase{"RightChannelPoint", 1999, 199, 1, true},
                    HoldsCase{"ShortTrackEveryValue", 3, 2, 1, true}),
    [](const testing::TestParamInfo<HoldsCase>& testCase) { return testCase.param.name; });

TEST(PointGrid, DensePointsLieFewerPacketsApartThanTheGap) {
    const PointGrid grid{.sampleCount = 10, .channels = 2, .minimumPacketGap = 4};
    // A point every 100 frames: dense for blocks of 26 frames or more.
    EXPECT_FALSE(grid.dense(1000, 25));
    EXPECT_TRUE(grid.dense(1000, 26));
}

}  // namespace
}  // namespace tenvik
