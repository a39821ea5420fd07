#include "tool/internal/sample_dropping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tenvik {
namespace {

PacketFacts packet(std::optional<std::int64_t> skip = std::nullopt, std::int64_t padding = 0) {
    return {.skipSamples = skip, .discardPadding = padding};
}

struct DroppingCase {
    std::string name;
    std::vector<PacketFacts> packets;  // each decoding to 1152 samples
    bool followed = true;              // whether every packet is taken
    std::int64_t droppedAtStart = 0;
    std::int64_t kept = 0;
};

void PrintTo(const DroppingCase& c, std::ostream* out) {
    *out << c.name;
}

class SampleDroppingCases : public testing::TestWithParam<DroppingCase> {};

TEST_P(SampleDroppingCases, FollowTheDecoder) {
    SampleDropping dropping;
    bool followed = true;
    for (const PacketFacts& facts : GetParam().packets) {
        followed = dropping.take(facts, 1152) && followed;
    }
    EXPECT_EQ(followed, GetParam().followed);
    if (followed) {
        EXPECT_EQ(dropping.droppedAtStart(), GetParam().droppedAtStart);
        EXPECT_EQ(dropping.kept(), GetParam().kept);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SampleDroppingCases,
    testing::Values(
        DroppingCase{"Nothing", {packet(), packet()}, true, 0, 2304},
        // The delay runs over into the second packet.
        DroppingCase{"DelayOverTwoPackets", {packet(1500), packet(), packet()}, true, 1500, 1956},
        DroppingCase{"PaddingAtTheEnd", {packet(576), packet(), packet(0, 1000)}, true, 576, 1880},
        // Padding as long as the packet or longer is not applied: the decoder keeps it all.
        DroppingCase{"PaddingLongerThanThePacket", {packet(), packet(0, 2000)}, true, 0, 2304},
        DroppingCase{"DelayAfterKeptSamples", {packet(), packet(100)}, false},
        DroppingCase{"APacketAfterTheEnd", {packet(0, 100), packet()}, false}),
    [](const testing::TestParamInfo<DroppingCase>& testCase) { return testCase.param.name; });

}  // namespace
}  // namespace tenvik
