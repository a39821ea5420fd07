/*
 * Checks functions that take positions or counts in a text. Positions count user-perceived
 * characters, so a flag, a letter with its combining mark or a CR LF pair is one unit and is never
 * cut apart. Several functions do nearly the same job but answer differently when a number is
 * negative or too large. The tables put those answers side by side, so code that swaps one
 * function for another can be checked against them.
 */
#include "textutil/positions.h"
#include "sample_texts.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace textutil;

// A text function of one integer, with the cases it is checked on.
struct IntCase {
    std::string name;
    // Overloaded names such as at and stripLeft are wrapped in lambdas in the table, since
    // std::function cannot choose among overloads by itself.
    std::function<std::string(std::string_view, int)> call;
    // The case owns its text, so the string_view handed to the function stays valid during the
    // call.
    std::string text;
    // An index for functions such as at and charAt, and a number of characters for left, right and
    // the strip functions.
    int n;
    std::string expected;
};

TEST(Positions, OneArgumentFunctionsFollowTheirEdgeRules) {
    // The plain functions clamp: right("abc", 5) is the whole text and stripLeft with -4 removes
    // nothing. Their strUt_ namesakes often give an empty string instead: strUt_getRight("abc", 5)
    // and strUt_stripLeft("abc", -1) are both "". strUt_getLeft and strUt_stripRight do clamp, so
    // the prefix alone does not tell the rule. The INT_MIN and INT_MAX rows guard the arithmetic,
    // because negating INT_MIN overflows an int.
    const std::vector<IntCase> cases = {
        {"at", [](auto s, int i) { return at(s, i); }, "hello", 7, ""},
        {"at", [](auto s, int i) { return at(s, i); }, "hello", -1, ""},
        {"at", [](auto s, int i) { return at(s, i); }, "hello", 1, "e"},
        {"charAt", charAt, "a" + samples::flagFrance, 1, samples::flagFrance},
        {"charAt", charAt, "abc", 3, ""},
        {"strUt_getChar", strUt_getChar, "a" + samples::crlf + "b", 1, samples::crlf},
        {"left", [](auto s, int n) { return left(s, n); }, "abc", 0, ""},
        {"left", [](auto s, int n) { return left(s, n); }, "abc", 2, "ab"},
        {"left", [](auto s, int n) { return left(s, n); }, "abc", 9, "abc"},
        {"right", [](auto s, int n) { return right(s, n); }, "abc", 5, "abc"},
        {"right", [](auto s, int n) { return right(s, n); }, "abc", -2, ""},
        {"right", [](auto s, int n) { return right(s, n); }, "x" + samples::family, 1,
         samples::family},
        {"stripLeft", [](auto s, int n) { return stripLeft(s, n); }, "abcdef", 2, "cdef"},
        {"stripLeft", [](auto s, int n) { return stripLeft(s, n); }, "abc", 3, ""},
        {"stripLeft", [](auto s, int n) { return stripLeft(s, n); }, "abc", -4, "abc"},
        {"stripLeft", [](auto s, int n) { return stripLeft(s, n); }, "abc", INT_MIN, "abc"},
        {"stripRight", [](auto s, int n) { return stripRight(s, n); }, "abcdef", 2, "abcd"},
        {"stripRight", [](auto s, int n) { return stripRight(s, n); }, "abc", 0, "abc"},
        {"stripRight", [](auto s, int n) { return stripRight(s, n); }, "abc", INT_MAX, ""},
        {"strUt_getLeft", strUt_getLeft, "abc", 0, ""},
        {"strUt_getLeft", strUt_getLeft, "abc", 2, "ab"},
        {"strUt_getLeft", strUt_getLeft, "abc", 7, "abc"},
        {"strUt_getRight", strUt_getRight, "abc", 5, ""},
        {"strUt_getRight", strUt_getRight, "abc", -1, ""},
        {"strUt_getRight", strUt_getRight, "abc", 2, "bc"},
        {"strUt_getRight", strUt_getRight, "abc", INT_MIN, ""},
        {"strUt_stripLeft", strUt_stripLeft, "abc", 5, ""},
        {"strUt_stripLeft", strUt_stripLeft, "abc", -1, ""},
        {"strUt_stripLeft", strUt_stripLeft, "abc", 1, "bc"},
        {"strUt_stripLeft", strUt_stripLeft, "abc", INT_MIN, ""},
        {"strUt_stripRight", strUt_stripRight, "abc", 3, ""},
        {"strUt_stripRight", strUt_stripRight, "abc", 0, "abc"},
        {"strUt_stripRight", strUt_stripRight, "abc", -2, "abc"},
        {"strUt_stripRight", strUt_stripRight, "abc", 1, "ab"},
        {"substringFrom", substringFrom, "hello", 2, "llo"},
        {"substringFrom", substringFrom, "hello", 99, ""},
        {"substringFrom", substringFrom, "hello", -3, "hello"},
        {"substringTo", substringTo, "hello", 2, "he"},
        {"substringTo", substringTo, "hello", 99, "hello"},
        {"substringTo", substringTo, samples::eAcuteDecomposed + "x", 1, samples::eAcuteDecomposed},
    };
    // EXPECT_EQ does not stop the test, so one run reports all failing rows, each with its
    // function and arguments.
    for (const IntCase& c : cases) {
        EXPECT_EQ(c.call(c.text, c.n), c.expected)
            << c.name << "('" << c.text << "', " << c.n << ")";
    }
}

// A text function of two integers.
struct RangeCase {
    std::string name;
    std::function<std::string(std::string_view, int, int)> call;
    std::string text;
    // The first position, which is included.
    int a;
    // The position after the last one taken: 1 and 3 on "hello" give "el".
    int b;
    std::string expected;
};

TEST(Positions, RangeFunctionsFollowTheirEdgeRules) {
    // at, subString and substring clamp both ends to the text, so -3 to 2 on "hello" gives "he".
    // strUt_getSubString refuses a negative start and returns "", though it still accepts an end
    // past the text. A start after the end is empty everywhere. With INT_MIN and INT_MAX the
    // difference of the two would overflow an int. In the last row the flag is character 0, so 1
    // to 3 takes the marked letter and the line break whole.
    const std::vector<RangeCase> cases = {
        {"at", [](auto s, int a, int b) { return at(s, a, b); }, "hello", -3, 2, "he"},
        {"at", [](auto s, int a, int b) { return at(s, a, b); }, "hello", 3, 99, "lo"},
        {"at", [](auto s, int a, int b) { return at(s, a, b); }, "hello", 4, 1, ""},
        {"at", [](auto s, int a, int b) { return at(s, a, b); }, "hello", INT_MIN, INT_MAX,
         "hello"},
        {"subString", subString, "hello", 1, 99, "ello"},
        {"subString", subString, "hello", 3, 2, ""},
        {"subString", subString, "", 0, 3, ""},
        {"subString", subString, "hello", 9, 12, ""},
        {"subString", subString, "hello", -2, 2, "he"},
        {"strUt_getSubString", strUt_getSubString, "hello", -1, 3, ""},
        {"strUt_getSubString", strUt_getSubString, "hello", 1, 3, "el"},
        {"strUt_getSubString", strUt_getSubString, "hello", 6, 9, ""},
        {"strUt_getSubString", strUt_getSubString, "hello", 5, 9, ""},
        {"strUt_getSubString", strUt_getSubString, "hello", 2, 1, ""},
        {"substring", [](auto s, int a, int b) { return substring(s, a, b); }, "hello", 1, 3, "el"},
        {"substring", [](auto s, int a, int b) { return substring(s, a, b); }, "hello", 3, 1, ""},
        {"substring", [](auto s, int a, int b) { return substring(s, a, b); }, "hello", -9, 99,
         "hello"},
        {"subString", subString, samples::flagFrance + samples::aWithTwoMarks + samples::crlf, 1, 3,
         samples::aWithTwoMarks + samples::crlf},
    };
    for (const RangeCase& c : cases) {
        EXPECT_EQ(c.call(c.text, c.a, c.b), c.expected)
            << c.name << "('" << c.text << "', " << c.a << ", " << c.b << ")";
    }
}

TEST(Positions, LengthsCountCharacters) {
    // Four characters, although the text holds many more bytes: the accented letter, the line
    // break, the family emoji and "!".
    const std::string text = samples::eAcuteDecomposed + samples::crlf + samples::family + "!";
    EXPECT_EQ(length(text), 4);
    EXPECT_EQ(strUt_length(text), 4);
    EXPECT_EQ(length(""), 0);
}

TEST(Positions, FirstLastAndStripFirst) {
    EXPECT_EQ(first(""), "");
    EXPECT_EQ(last(""), "");
    EXPECT_EQ(first(samples::flagFrance + "a"), samples::flagFrance);
    EXPECT_EQ(last("a" + samples::eAcuteDecomposed), samples::eAcuteDecomposed);
    // The whole emoji goes at once; removing just its first code point would leave the rest of the
    // sequence behind.
    EXPECT_EQ(stripFirst(samples::family + "ab"), "ab");
    EXPECT_EQ(stripFirst(""), "");
}

TEST(Positions, IndexFromGivesByteOffsetsOfCharacters) {
    // The composed letter takes two bytes, so character 1 starts at byte 2 and the end is byte 3.
    // Indexes beyond either end stop at 3 or 0, which keeps the result usable as an offset into
    // the text.
    const std::string text = samples::eAcuteComposed + "b";
    EXPECT_EQ(indexFrom(text, 0), 0u);
    EXPECT_EQ(indexFrom(text, 1), 2u);
    EXPECT_EQ(indexFrom(text, 2), 3u);
    EXPECT_EQ(indexFrom(text, 50), 3u);
    EXPECT_EQ(indexFrom(text, -50), 0u);
}

TEST(Positions, SplitToCharArrayKeepsClustersWhole) {
    // Joined in order, the pieces give back the input, so nothing is lost or normalised on the
    // way.
    const std::vector<std::string> expected = {"a", samples::crlf, samples::flagFrance,
                                               samples::eAcuteDecomposed};
    EXPECT_EQ(strUt_splitStringToCharArray("a" + samples::crlf + samples::flagFrance +
                                           samples::eAcuteDecomposed),
              expected);
    EXPECT_TRUE(strUt_splitStringToCharArray("").empty());
}

}  // namespace
