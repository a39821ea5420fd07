#include "tool/flac_crc.h"

#include <gtest/gtest.h>

#include <random>
#include <string_view>
#include <vector>

namespace tenvik {
namespace {

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The CRC bit by bit, as the format defines it.
std::uint16_t bitByBit(std::uint16_t crc, std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t byte : bytes) {
        crc ^= static_cast<std::uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<std::uint16_t>((crc & 0x8000) != 0 ? (crc << 1) ^ 0x8005 : crc << 1);
        }
    }
    return crc;
}

TEST(FlacCrc16, CheckValueAndContinuation) {
    EXPECT_EQ(extendFlacCrc16(0, bytesOf("123456789")), 0xFEE8);
    EXPECT_EQ(extendFlacCrc16(extendFlacCrc16(0, bytesOf("1234")), bytesOf("56789")), 0xFEE8);
    EXPECT_EQ(extendFlacCrc16(0x1234, {}), 0x1234);
}

// Every length and alignment around the sizes where the work is split (8-byte slices, 16-byte
// blocks, the length from which blocks are folded), from several CRCs so far.
TEST(FlacCrc16, EqualsTheBitByBitCrcForEveryLengthAndAlignment) {
    std::mt19937 random(7);
    std::vector<std::uint8_t> data(1200);
    for (auto& byte : data) {
        byte = static_cast<std::uint8_t>(random());
    }
    for (const std::uint16_t start : {0x0000, 0xFFFF, 0x8005, 0x1D0F}) {
        for (std::size_t offset = 0; offset < 16; ++offset) {
            for (std::size_t length = 0; length + offset <= 300; ++length) {
                const std::span<const std::uint8_t> bytes(data.data() + offset, length);
                ASSERT_EQ(extendFlacCrc16(start, bytes), bitByBit(start, bytes))
                    << "from " << start << ", offset " << offset << ", length " << length;
            }
        }
        const std::span<const std::uint8_t> all(data);
        EXPECT_EQ(extendFlacCrc16(start, all), bitByBit(start, all));
    }
}

}  // namespace
}  // namespace tenvik
