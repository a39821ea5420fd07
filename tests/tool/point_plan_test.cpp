#include "tool/internal/point_plan.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace tenvik {
namespace {

struct HoldsCase {
    std::string name;
    std::int64_t trackFrames;
    std::int64_t first;
    std::int64_t count;
    // The first and last frames in the range that hold a point.
    std::optional<std::pair<std::int64_t, std::int64_t>> points;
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
    EXPECT_EQ(grid.pointFrames(c.trackFrames, c.first, c.count), c.points);
    EXPECT_EQ(grid.holdsPoint(c.trackFrames, c.first, c.count), c.points.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PointGridHolds,
    testing::Values(HoldsCase{"FirstFrame", 1000, 0, 1, std::pair{0, 0}},
                    HoldsCase{"BetweenPoints", 1000, 1, 99, std::nullopt},
                    HoldsCase{"EndsJustBeforeAPoint", 1000, 50, 50, std::nullopt},
                    HoldsCase{"EndsJustAfterAPoint", 1000, 50, 51, std::pair{100, 100}},
                    HoldsCase{"SeveralPoints", 1000, 150, 600, std::pair{200, 700}},
                    HoldsCase{"LastPoint", 1000, 900, 1, std::pair{900, 900}},
                    HoldsCase{"LastPointOfTheTrack", 1000, 850, 500, std::pair{900, 900}},
                    HoldsCase{"BeyondTheTrack", 1000, 1000, 500, std::nullopt},
                    // 1999 frames: a point every 399 values, at frames 0, 199.5 (value 399,
                    // the right channel of frame 199), 399, ...
                    HoldsCase{"RightChannelPoint", 1999, 199, 1, std::pair{199, 199}},
                    HoldsCase{"ShortTrackEveryValue", 3, 2, 1, std::pair{2, 2}}),
    [](const testing::TestParamInfo<HoldsCase>& testCase) { return testCase.param.name; });

TEST(PointGrid, DensePointsLieFewerPacketsApartThanTheGap) {
    const PointGrid grid{.sampleCount = 10, .channels = 2, .minimumPacketGap = 4};
    // A point every 100 frames: dense for blocks of 26 frames or more.
    EXPECT_FALSE(grid.dense(1000, 25));
    EXPECT_TRUE(grid.dense(1000, 26));
}

}  // namespace
}  // namespace tenvik
