/*
 * Checks how doubles turn into whole numbers, fractions and percentages, and how integers are
 * narrowed or scaled to seconds. The inputs crowd the edges where a plain C++ cast or product
 * would be undefined: NaN becomes 0, and a value too large for the result stops at the nearest
 * limit.
 */
#include "textutil/number_conversions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

using namespace textutil;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();

TEST(NumberConversions, IntegerPartsAreDefinedForEveryDouble) {
    struct Case {
        double x;
        std::int64_t expected;
    };
    const std::vector<Case> cases = {
        {2.9, 2},
        {-2.9, -2},
        {nan, 0},
        {inf, int64Max},
        {-inf, int64Min},
        {1e300, int64Max},
        {-0x1p63, int64Min},
        {0x1p63, int64Max},
    };
    // A power of two such as 2^63 survives the cast to float exactly, so both functions can share
    // one expected value.
    for (const Case& c : cases) {
        EXPECT_EQ(toInt(c.x), c.expected) << c.x;
        EXPECT_EQ(integerPart(static_cast<float>(c.x)), c.expected) << c.x;
    }
    EXPECT_TRUE(isInt(3.0));
    EXPECT_FALSE(isInt(3.5));
    EXPECT_FALSE(isInt(nan));
    EXPECT_FALSE(isInt(inf));
    // 2^63 is one more than int64Max, while -2^63 is exactly int64Min, so just the negative one
    // counts as an integer.
    EXPECT_FALSE(isInt(0x1p63));
    EXPECT_TRUE(isInt(-0x1p63));
}

TEST(NumberConversions, FractionsAndTruncation) {
    EXPECT_DOUBLE_EQ(round(2.999, 2), 2.99);
    // Zero decimals still keeps one digit, and the rest is cut off: 2.56 gives 2.5.
    EXPECT_DOUBLE_EQ(round(2.56, 0), 2.5);
    EXPECT_EQ(round(nan, 2), 0.0);
    // The whole part is dropped and the decimals asked for come back as an integer: 0.14159 with
    // two digits gives 14.
    EXPECT_EQ(intRound(3.14159, 2), 14);
    EXPECT_EQ(intRound(-3.14159, 1), -1);
    EXPECT_EQ(intRound(inf, 2), 0);
    EXPECT_DOUBLE_EQ(fractionalPart(-2.25), -0.25);
    EXPECT_EQ(fractional1(2.75), 7);
    const auto [whole, fraction] = split(-3.5);
    EXPECT_EQ(whole, -3);
    EXPECT_DOUBLE_EQ(fraction, -0.5);
    EXPECT_EQ(split(1e300).second, 0.0);
    EXPECT_DOUBLE_EQ(doubleOf(1, 4), 0.25);
    EXPECT_DOUBLE_EQ(doublePercentage(0.5, 1, 4), 0.375);
    // The steps nest: (0.5 + 1) / 2 is 0.75, then (0.75 + 0) / 2 is 0.375.
    EXPECT_DOUBLE_EQ(doublePercentage(0.5, 1, 2, 0, 2), 0.375);
}

TEST(NumberConversions, IntegerWidthsAndDurations) {
    EXPECT_EQ(toInt16(70'000), std::numeric_limits<std::int16_t>::max());
    EXPECT_EQ(toInt16(-5), -5);
    EXPECT_EQ(toInt32(int64Min), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(toInt64(9), 9);
    EXPECT_EQ(toInt(std::int64_t{9}), 9);
    EXPECT_DOUBLE_EQ(toDouble(std::int64_t{3}), 3.0);
    EXPECT_EQ(minutes(2), 120);
    EXPECT_EQ(mins(-1), -60);
    EXPECT_EQ(hours(2), 7200);
    // Multiplying by 3600 would overflow, so the result stays at the limit.
    EXPECT_EQ(hours(int64Max), int64Max);
    EXPECT_EQ(minutes(int64Min), int64Min);
}

}  // namespace
