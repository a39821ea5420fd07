/*
 * Checks how numbers are pulled out of text that also holds other characters. Unwanted characters
 * are dropped first and the remainder is parsed, so digits that were apart can join into one
 * number.
 */
#include "textutil/number_parsing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace textutil;

TEST(NumberParsing, IntegersAndDoublesFromLooseText) {
    struct IntCase {
        std::string text;
        std::optional<std::int64_t> expected;
    };
    // "12.5" loses its point and becomes 125, and the sign of "-7" is lost in the same way. Twenty
    // nines do not fit 64 bits and give no value rather than a limit.
    const std::vector<IntCase> ints = {
        {"a1b2", 12},
        {"12.5", 125},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"-7", 7},
        {"0042", 42},
        {"99999999999999999999", std::nullopt},
        {"\xD9\xA3", std::nullopt},  // an Arabic-Indic digit is not one of "0123456789"
    };
    for (const IntCase& c : ints) {
        EXPECT_EQ(toInt(c.text), c.expected) << c.text;
    }
    struct DoubleCase {
        std::string text;
        std::optional<double> expected;
    };
    // A comma is dropped, so "3,5" reads as 35, whereas floatField below takes it as a decimal
    // point.
    const std::vector<DoubleCase> doubles = {
        {"x12.5", 12.5},     {"1.", 1.0},          {".5", 0.5},   {"1.2.3", std::nullopt},
        {".", std::nullopt}, {"kg", std::nullopt}, {"3,5", 35.0},
    };
    for (const DoubleCase& c : doubles) {
        EXPECT_EQ(toDouble(c.text), c.expected) << c.text;
    }
    // Overflow yields infinity and underflow yields 0.0, both still as values and not as nullopt.
    EXPECT_TRUE(std::isinf(*toDouble(std::string(400, '9'))));
    EXPECT_EQ(toDouble("0." + std::string(400, '0') + "1"), 0.0);
    EXPECT_EQ(onlyNumbers("a1.5b"), "15");
    EXPECT_EQ(onlyNumbers("a1.5b", true), "1.5");
}

TEST(NumberParsing, PaddingOfTextsThatHoldAnInteger) {
    EXPECT_EQ(pad3("7"), "007");
    EXPECT_EQ(pad2("7"), "07");
    EXPECT_EQ(pad2("abc"), "abc");
    EXPECT_EQ(pad("n5", 4), "0005");
    EXPECT_EQ(pad("none", 4), "none");
}

TEST(NumberParsing, BooleansListsAndFieldFilters) {
    for (const char* yes : {"YES", "true", "1", "Ok"}) {
        EXPECT_TRUE(strUt_getBooleanValue(yes)) << yes;
    }
    for (const char* no : {"no", "", "0", "yes "}) {
        EXPECT_FALSE(strUt_getBooleanValue(no)) << no;
    }
    EXPECT_EQ(strUt_doubleList("a 1.5 b 2"), (std::vector<double>{1.5, 2.0}));
    // A piece that fails to parse keeps its place in the list as 0.0.
    EXPECT_EQ(strUt_doubleList("1.2.3 and 4"), (std::vector<double>{0.0, 4.0}));
    EXPECT_TRUE(strUt_doubleList("none").empty());
    EXPECT_EQ(strUt_filter::intField("a-1b2"), "-12");
    EXPECT_EQ(strUt_filter::intField("abc"), "0");
    EXPECT_EQ(strUt_filter::floatField("3,5 kg"), "3.5");
    EXPECT_EQ(strUt_filter::floatField("kg"), "0");
}

}  // namespace
