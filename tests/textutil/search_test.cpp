/*
 * Runs the search functions on plain and multi-code-point texts and compares the results with
 * fixed expectations. Offsets from indexOf, indexes and ranges count bytes, while strUt_position
 * and position count characters, so one text can give different numbers. A match has to cover
 * complete characters: a bare e is not found in e plus an accent. The affix and position tests
 * loop over tables and print the failing row; the others assert directly.
 */
#include "textutil/search.h"
#include "sample_texts.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace textutil;

struct AffixCase {
    std::string text;
    std::string part;
    bool ignoreCase;
    bool isPrefix;
    bool isSuffix;
};

// An empty part is both prefix and suffix, although indexOf finds nothing for an empty string.
// Composed and decomposed é are equal here even when case matters.
TEST(Search, PrefixAndSuffix) {
    const std::vector<AffixCase> cases = {
        {"abcd", "ab", false, true, false},
        {"abcd", "cd", false, false, true},
        {"abcd", "AB", false, false, false},
        {"abcd", "AB", true, true, false},
        {"ABCD", "cd", true, false, true},
        {"abcd", "", false, true, true},
        {"ab", "abc", false, false, false},
        {samples::eAcuteComposed + "t", samples::eAcuteDecomposed, false, true, false},
        {"caf" + samples::eAcuteDecomposed, samples::eAcuteComposed, false, false, true},
        {"\xC3\x89t\xC3\xA9", samples::eAcuteComposed, true, true, true},
        {samples::eAcuteDecomposed, "e", false, false, false},
    };
    for (const AffixCase& c : cases) {
        EXPECT_EQ(prefix(c.text, c.part, c.ignoreCase), c.isPrefix) << c.text << " / " << c.part;
        EXPECT_EQ(suffix(c.text, c.part, c.ignoreCase), c.isSuffix) << c.text << " / " << c.part;
    }
}

TEST(Search, IndexOfGivesTheFirstOccurrenceUnderTheChosenComparison) {
    EXPECT_EQ(indexOf("abcabc", "c"), std::optional<std::size_t>(2));
    EXPECT_EQ(indexOf("abc", "x"), std::nullopt);
    EXPECT_EQ(indexOf("abc", ""), std::nullopt);
    EXPECT_EQ(indexOf("ABC", "b"), std::nullopt);
    EXPECT_EQ(indexOf("ABC", "b", Comparison::caseInsensitive), std::optional<std::size_t>(1));
    // The bytes are c, a, f, e and then the two bytes of U+0301. The default comparison does not
    // equate this with composed é; the exact one does and reports byte 3, where the e starts.
    const std::string decomposed = "caf" + samples::eAcuteDecomposed;
    EXPECT_EQ(indexOf(decomposed, samples::eAcuteComposed), std::nullopt);
    EXPECT_EQ(indexOf(decomposed, samples::eAcuteComposed, Comparison::exact),
              std::optional<std::size_t>(3));
    EXPECT_EQ(indexOf(decomposed, "e", Comparison::literal), std::nullopt);
    EXPECT_EQ(indexOf("gro" + samples::sharpS, "SS", Comparison::caseInsensitive),
              std::optional<std::size_t>(3));
}

TEST(Search, IndexesAndRangesDoNotOverlap) {
    EXPECT_EQ(indexes("aaaa", "aa"), (std::vector<std::size_t>{0, 2}));
    EXPECT_TRUE(indexes("aaaa", "").empty());
    const std::string text = samples::flagFrance + "x" + samples::flagFrance + "x";
    // A flag takes 8 bytes, so the first x is at 8, the second flag starts at 9 and the second x
    // is at 9 + 8 = 17. Range ends are exclusive.
    EXPECT_EQ(ranges(text, "x"), (std::vector<TextRange>{{8, 9}, {17, 18}}));
    EXPECT_EQ(indexes(text, samples::flagFrance), (std::vector<std::size_t>{0, 9}));
    EXPECT_EQ(indexes("a" + samples::crlf + "b" + samples::crlf, samples::crlf),
              (std::vector<std::size_t>{1, 4}));
    // A lone line feed is not the carriage return and line feed character.
    EXPECT_TRUE(indexes("a" + samples::crlf, "\n").empty());
}

struct PositionCase {
    std::string text;
    std::string sub;
    int startAt;
    int recurrence;
    int expected;
};

// recurrence is the number of matches to skip after startAt. In the family row the characters are
// family 0, x 1, é 2 and x 3, so skipping one x gives 3. Arguments out of range give -1, even
// INT_MAX for both.
TEST(Search, StrUtPositionCountsOccurrencesFromTheStart) {
    const std::vector<PositionCase> cases = {
        {"abcabc", "b", 0, 1, 4},
        {"abcabc", "b", 2, 0, 4},
        {"aaaa", "aa", 0, 1, 2},
        {"abcabc", "b", 0, 2, -1},
        {"abcabc", "", 0, 0, -1},
        {"", "a", 0, 0, -1},
        {"abc", "a", -1, 0, -1},
        {"abc", "a", 3, 0, -1},
        {"abc", "c", 2, 0, 2},
        {"abc", "a", 0, -1, -1},
        {"abc", "a", INT_MAX, INT_MAX, -1},
        {samples::family + "x" + samples::eAcuteDecomposed + "x", "x", 0, 1, 3},
        {samples::crlf + "ab", "b", 1, 0, 2},
    };
    for (const PositionCase& c : cases) {
        EXPECT_EQ(strUt_position(c.text, c.sub, c.startAt, c.recurrence), c.expected)
            << c.text << " / " << c.sub << " from " << c.startAt << " #" << c.recurrence;
    }
}

TEST(Search, PositionTurnsMinusOneIntoNothing) {
    EXPECT_EQ(position("abcabc", "c"), std::optional<int>(2));
    // The search starts at character 3, but the result still counts from the beginning of the
    // text: 5, not 2.
    EXPECT_EQ(position("abcabc", "c", 3), std::optional<int>(5));
    EXPECT_EQ(position("abcabc", "c", 0, 1), std::optional<int>(5));
    EXPECT_EQ(position("abcabc", "d"), std::nullopt);
}

}  // namespace
