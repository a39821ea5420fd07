/*
 * Compares two table- or block-driven CRC functions with a slow reference that handles one bit at
 * a time. Each CrcCase carries the width and polynomial for the reference and the function under
 * test, and both parameterized tests run for each case. One test uses the known check value and a
 * split input; the other sweeps start values, offsets and lengths.
 */
#include "tool/checksums.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace tenvik {
namespace {

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The CRC bit by bit, as the formats define it.
std::uint32_t bitByBit(int width, std::uint32_t polynomial, std::uint32_t crc,
                       std::span<const std::uint8_t> bytes) {
    // 64-bit arithmetic is needed because for width 32 the value top << 1 is 2^32, which a 32-bit
    // type cannot hold.
    const std::uint64_t top = std::uint64_t{1} << (width - 1);
    const std::uint64_t mask = (top << 1) - 1;
    std::uint64_t held = crc;
    for (const std::uint8_t byte : bytes) {
        // The byte enters at the top of the register, since these CRCs take the highest bit first.
        // With width 16 it is shifted by 8.
        held ^= std::uint64_t{byte} << (width - 8);
        for (int bit = 0; bit < 8; ++bit) {
            // The bit shifted out decides whether the polynomial is applied. For width 16, CRC 0
            // and byte 0x80, the register is 0x8000, so the first step gives 0x10000 ^ 0x8005,
            // masked to 0x8005.
            held = (held & top) != 0 ? ((held << 1) ^ polynomial) & mask : (held << 1) & mask;
        }
    }
    return static_cast<std::uint32_t>(held);
}

struct CrcCase {
    std::string name;
    int width = 0;
    std::uint32_t polynomial = 0;
    std::function<std::uint32_t(std::uint32_t, std::span<const std::uint8_t>)> extend;
    std::uint32_t check = 0;  // the CRC of "123456789"
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the object's
// raw bytes.
void PrintTo(const CrcCase& c, std::ostream* out) {
    *out << c.name;
}

class Checksums : public testing::TestWithParam<CrcCase> {};

TEST_P(Checksums, CheckValueAndContinuation) {
    const auto& c = GetParam();
    EXPECT_EQ(c.extend(0, bytesOf("123456789")), c.check);
    // Feeding the first result back as the start must equal a single run, so no final inversion
    // may be hidden in the function.
    EXPECT_EQ(c.extend(c.extend(0, bytesOf("1234")), bytesOf("56789")), c.check);
    EXPECT_EQ(c.extend(0x1234, {}), 0x1234U);
}

// Every length and alignment around the sizes where the work is split (8-byte slices, 16-byte
// blocks, the length from which blocks are folded), from several CRCs so far.
TEST_P(Checksums, EqualTheBitByBitCrcForEveryLengthAndAlignment) {
    const auto& c = GetParam();
    // The fixed seed makes a failure repeatable.
    std::mt19937 random(7);
    std::vector<std::uint8_t> data(1200);
    for (auto& byte : data) {
        byte = static_cast<std::uint8_t>(random());
    }
    // Width 32 is handled apart because shifting a 32-bit one by 32 is undefined.
    const std::uint32_t mask = c.width == 32 ? 0xFFFFFFFFU : (1U << c.width) - 1;
    for (const std::uint32_t start : {0x00000000U, 0xFFFFFFFFU, 0x80050001U, 0x1D0F2A55U}) {
        const std::uint32_t from = start & mask;
        for (std::size_t offset = 0; offset < 16; ++offset) {
            for (std::size_t length = 0; length + offset <= 300; ++length) {
                const std::span<const std::uint8_t> bytes(data.data() + offset, length);
                ASSERT_EQ(c.extend(from, bytes), bitByBit(c.width, c.polynomial, from, bytes))
                    << "from " << from << ", offset " << offset << ", length " << length;
            }
        }
        // The sweep stops at 300 bytes, so one run over all 1200 covers a longer input.
        const std::span<const std::uint8_t> all(data);
        EXPECT_EQ(c.extend(from, all), bitByBit(c.width, c.polynomial, from, all));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Crcs, Checksums,
    testing::Values(CrcCase{"Flac16", 16, 0x8005,
                            [](std::uint32_t crc, std::span<const std::uint8_t> bytes) {
                                return std::uint32_t{
                                    extendFlacCrc16(static_cast<std::uint16_t>(crc), bytes)};
                            },
                            0xFEE8},
                    CrcCase{"Ogg32", 32, 0x04C11DB7, extendOggCrc32, 0x89A1897F}),
    [](const testing::TestParamInfo<CrcCase>& testCase) { return testCase.param.name; });

}  // namespace
}  // namespace tenvik
