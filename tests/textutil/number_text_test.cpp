/*
 * Checks the texts made from numbers: unit suffixes, decimals, percentages, growth and zero
 * padding. Most tests run a table of values through one formatter, and expectAll does this for
 * functions of a double. The functions look alike but differ in whether they round or truncate, in
 * what they print for NaN and infinity, and in how they treat negative values, so each one has its
 * own expected texts.
 */
#include "textutil/number_text.h"
#include "textutil/number_conversions.h"
#include "textutil/su.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace textutil;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();

struct IntegerCase {
    std::int64_t n;
    std::string expected;
};

TEST(NumberText, BigNumbersAndReadableNumbers) {
    // The digits kept depend on the size: 1234 shows all of them as "1.234 k", but 12,345 is cut
    // to "12 k". Negative numbers get no unit, and T is the largest one, so int64Max has a long
    // number in front of it.
    const std::vector<IntegerCase> big = {
        {999, "999"},
        {1000, "1.0 k"},
        {1500, "1.5 k"},
        {1234, "1.234 k"},
        {25'000, "25 k"},
        {12'345, "12 k"},
        {1'234'567, "1.2 M"},
        {-5000, "-5000"},
        {2'500'000'000, "2.5 G"},
        {3'000'000'000'000, "3.0 T"},
        {int64Max, "9223372.0 T"},
    };
    for (const IntegerCase& c : big) {
        EXPECT_EQ(bigNumbers(c.n), c.expected) << c.n;
    }
    EXPECT_EQ(bigNumbers2Commas(1'234'567), "1.23 M");
    EXPECT_EQ(bigNumbers2Commas(25'000), "25 k");
    // The unit is chosen before rounding: 999,999 is still below a million, so it is divided by
    // 1000 and 999.999 rounds to "1000.0k".
    const std::vector<IntegerCase> readable = {
        {999, "999"}, {1234, "1.2k"}, {2'500'000, "2.5M"}, {-7, "-7"}, {999'999, "1000.0k"}};
    for (const IntegerCase& c : readable) {
        EXPECT_EQ(strUt_getReadableNumber(c.n), c.expected) << c.n;
    }
}

struct DoubleCase {
    double x;
    std::string expected;
};

// The name is printed on failure because all tables share this one expectation, whose location
// alone would not tell which formatter failed.
void expectAll(const std::function<std::string(double)>& format,
               const std::vector<DoubleCase>& cases, const char* name) {
    for (const DoubleCase& c : cases) {
        EXPECT_EQ(format(c.x), c.expected) << name << " of " << c.x;
    }
}

TEST(NumberText, FixedAndSmartDecimals) {
    // 2.25 is an exact tie in binary and goes to the even digit, 2.2. The double nearest 2.35 lies
    // slightly above it, so it rounds up to 2.4.
    expectAll(fixedComma1, {{2.25, "2.2"}, {2.35, "2.4"}, {nan, "-"}, {inf, "inf"}}, "fixed1");
    expectAll(fixedComma4, {{1.0 / 3, "0.3333"}, {-2, "-2.0000"}}, "fixed4");
    // Decimals shrink as values grow: two for 3.14159, one for 42.37, none for 1234.9, which is
    // truncated. Negative values keep two decimals whatever their size. Infinity prints as a dash,
    // but the finite 1e300 stops at the int64 limit.
    expectAll(smartComma,
              {{3.14159, "3.14"},
               {42.37, "42.4"},
               {1234.9, "1234"},
               {-250.5, "-250.50"},
               {nan, "-"},
               {-inf, "-"},
               {1e300, "9223372036854775807"}},
              "smartComma");
    expectAll(smartComma0,
              {{3.0, "3"}, {3.14159, "3.14"}, {inf, "-"}, {1e300, "9223372036854775807"}},
              "smartComma0");
    // Digits are cut, not rounded. Whether to show a decimal depends on the value before cutting,
    // so 2.04 prints "2.0" while 3.0 prints "3".
    expectAll(smartComma1, {{2.56, "2.5"}, {3.0, "3"}, {-2.56, "-2.5"}, {2.04, "2.0"}, {nan, "-"}},
              "smartComma1");
    expectAll(smartComma2, {{2.567, "2.56"}, {7.0, "7"}}, "smartComma2");
    expectAll(smartNullComma, {{3.0, "3"}, {2.5, "2.5"}, {1e20, "1e+20"}}, "smartNullComma");
    // 1e20 is whole but does not fit 64 bits, so it is formatted with decimals like a fraction.
    expectAll(intIfIsInt3, {{4.0, "4"}, {4.5, "4.500"}, {1e20, "100000000000000000000.000"}},
              "intIfIsInt3");
    expectAll(simpleD, {{0.05, "0.1"}, {12, "12.0"}}, "simpleD");
    expectAll([](double x) { return string(x); }, {{3.0, "3.0"}, {0.1, "0.1"}, {1e20, "1e+20"}},
              "string");
    EXPECT_EQ(string(std::int64_t{-42}), "-42");
    EXPECT_EQ(strUt_doubleToString(2.5, 0), "2");
    EXPECT_EQ(strUt_doubleToString(3.5, 0), "4");
    // A negative number of decimals acts as zero.
    EXPECT_EQ(strUt_doubleToString(1.5, -3), "2");
    EXPECT_EQ(strUt_floatToString(0.1f, 3), "0.100");
    // The decimals are capped at 1074, enough to write out any double exactly; the other two
    // characters are "0.".
    EXPECT_EQ(strUt_doubleToString(1e-300, 5000).size(), 2u + 1074u);
    EXPECT_EQ(strUt_numToString(5.0), "5");
    EXPECT_EQ(strUt_numToString(5.25), "5.25");
    EXPECT_EQ(strUt_numToString(nan), "nan");
}

TEST(NumberText, Percentages) {
    expectAll(percentage1, {{0.1234, "12.3%"}, {inf, "0%"}, {nan, "0%"}}, "percentage1");
    // Infinity gives "0%", but the finite 1e300 saturates at the int64 limit.
    expectAll([](double x) { return percentage(x); },
              {{0.1234, "12%"}, {inf, "0%"}, {-0.5, "-50%"}, {1e300, "9223372036854775807%"}},
              "percentage");
    expectAll(percentage1Or0, {{0.5, "50.0%"}, {12.0, "1200%"}, {nan, "0%"}}, "percentage1Or0");
    EXPECT_EQ(strUt_getPercentageString(0.256, 1), "25.6%");
    EXPECT_EQ(strUt_getPercentageString(0.256, 1, false), "25.6");
    EXPECT_EQ(strUt_getPercentageString(0.256), "26%");
    EXPECT_EQ(perc(0.5f), "50%");
    EXPECT_EQ(perc(0.125f, 1, false), "12.5");
    EXPECT_EQ(percentage(0.25f), "25%");
    EXPECT_EQ(percentage(-0.25f, true), "+-25%");
    EXPECT_EQ(percentage(std::numeric_limits<float>::quiet_NaN()), "0%");
    EXPECT_EQ(SU::ratioPercentage(1, 4), "25%");
    EXPECT_EQ(SU::ratioPercentage(1, 3, 2), "33.33%");
}

TEST(NumberText, GrowthPercentages) {
    struct Case {
        std::int64_t newValue;
        std::int64_t oldValue;
        std::string expected;
    };
    // An old value of 0 has no growth rate and prints "-%". Growth of half a percent, 1005 against
    // 1000, shows as "0%" without a sign. The int64 rows would overflow in plain integer
    // arithmetic; they must stop at the limit with the right sign.
    const std::vector<Case> cases = {
        {150, 100, "+50%"},
        {75, 100, "-25%"},
        {100, 100, "0%"},
        {5, 0, "-%"},
        {101, 100, "+1%"},
        {1005, 1000, "0%"},
        {int64Max, 1, "+9223372036854775807%"},
        {int64Min, 1, "-9223372036854775808%"},
        {int64Min, -1, "+9223372036854775807%"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(strUt_increasePercentage(c.newValue, c.oldValue), c.expected) << c.newValue;
    }
    EXPECT_EQ(strUt_increasePercentage(1.5f, 1.0f), "+50%");
    EXPECT_EQ(strUt_increasePercentage(0.5f, 1.0f), "-50%");
    EXPECT_EQ(strUt_increasePercentage(0.5f, 0.0f), "-%");
    EXPECT_EQ(strUt_increasePercentage(std::numeric_limits<float>::infinity(), 1.0f),
              "+9223372036854775807%");
}

TEST(NumberText, SmallDecimalsAndReadableDecimals) {
    EXPECT_EQ(strUt_zeroOneDigitDecimal(2.56f), "2.5");
    EXPECT_EQ(strUt_zeroOneDigitDecimal(12.9f), "12");
    EXPECT_EQ(d10(1.0f), "1.3");
    EXPECT_EQ(d10(2.5f), "2.8");
    // Each step divides by 1000, not 1024: 3e9 gives exactly "3.0G". Beyond G there is no further
    // unit, and 5e12 comes out with "b".
    expectAll([](double v) { return SU::readableDecimal(v); },
              {{5, "5.0b"},
               {500, "500b"},
               {1536, "1.5k"},
               {2'048'000, "2.0M"},
               {3e9, "3.0G"},
               {5e12, "5.0b"},
               {-20, "-20.0b"},
               {nan, "nanb"},
               {inf, "infb"}},
              "readableDecimal");
    // The second argument is the unit the value is already in, counted from b as 0. With 2 it
    // starts at M, and one division by 1000 leads to G.
    EXPECT_EQ(SU::readableDecimal(1536, 2), "1.5G");
    EXPECT_EQ(SU::readableDecimal(1e9, std::numeric_limits<int>::max()), "1.0b");
}

TEST(NumberText, ZeroPadding) {
    // The zero is added because the value is below 10, not because the text is short, hence "0-5".
    // Wider numbers pass unchanged.
    const std::vector<IntegerCase> pad2Cases = {{7, "07"}, {42, "42"}, {-5, "0-5"}, {100, "100"}};
    for (const IntegerCase& c : pad2Cases) {
        EXPECT_EQ(strUt_pad2(c.n), c.expected) << c.n;
        EXPECT_EQ(pad2(c.n), c.expected) << c.n;
    }
    EXPECT_EQ(strUt_pad3(7), "007");
    EXPECT_EQ(strUt_pad3(50), "050");
    EXPECT_EQ(pad3(std::int64_t{123}), "123");
    // A text longer than the width gives an empty string here, unlike pad2, which returns 100 as
    // it is.
    EXPECT_EQ(strUt_pad("1234", 3), "");
    EXPECT_EQ(strUt_pad("12", 5), "00012");
    // The width is capped: 35 zeros and "x" make 36 characters, not 100.
    EXPECT_EQ(strUt_pad("x", 100), std::string(35, '0') + "x");
    EXPECT_EQ(strUt_padN(12'345, 4), "");
    EXPECT_EQ(strUt_padN(5, 4), "0005");
    EXPECT_EQ(strUt_padN(5, 2), "05");
    EXPECT_EQ(pad(std::int64_t{5}, 3), "005");
}

}  // namespace
