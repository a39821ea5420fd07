/*
 * Checks the balancing of wrapped lines, from its building blocks up to the whole. A line is a
 * list of words; its joined length feeds the ratio of longest to shortest line, and words move
 * down one line at a time while that ratio drops. The balancing exists in two forms, normalize and
 * normalizeRecursively, which must agree on fixed cases and on thousands of random ones.
 */
#include "textutil/line_balance.h"
#include "sample_texts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace textutil;

TEST(LineBalance, JoinedLengthAndAppending) {
    EXPECT_EQ(joinedlength({}), 0);
    // One separator is counted between words: 2 + 1 + 1 is 4, and two empty words still give 1.
    // Lengths are in characters, so a family emoji counts as one.
    EXPECT_EQ(joinedlength({"ab", "c"}), 4);
    EXPECT_EQ(joinedlength({"", ""}), 1);
    EXPECT_EQ(joinedlength({samples::family, samples::eAcuteDecomposed}), 3);
    const WordList words = {"a"};
    EXPECT_EQ(appending(words, "b"), (WordList{"a", "b"}));
    EXPECT_EQ(words, WordList{"a"});
}

TEST(LineBalance, VarianceIsTheRatioOfLongestToShortest) {
    EXPECT_DOUBLE_EQ(variance({{"aaaa", "bbbb"}, {"c"}}), 9.0);
    EXPECT_DOUBLE_EQ(variance({{"ab"}, {"cd"}}), 1.0);
    EXPECT_DOUBLE_EQ(variance({{"abc"}}), 1.0);
    // An empty line has length zero, so the ratio is 3 / 0, infinity. With zero on both sides, or
    // without lines, it is NaN, which compares false with each number.
    EXPECT_TRUE(std::isinf(variance({{}, {"abc"}})));
    EXPECT_TRUE(std::isnan(variance({{}, {""}})));
    EXPECT_TRUE(std::isnan(variance({})));
}

TEST(LineBalance, ShiftLastWordMovesOneWordDown) {
    const LineList lines = {{"a", "b"}, {"c"}, {}};
    // The moved word goes to the front of the next line, which keeps the reading order. A line
    // without words, the last line and an index outside the list leave everything as it was.
    EXPECT_EQ(shiftLastWord(lines, 0), (LineList{{"a"}, {"b", "c"}, {}}));
    EXPECT_EQ(shiftLastWord(lines, 1), (LineList{{"a", "b"}, {}, {"c"}}));
    EXPECT_EQ(shiftLastWord({{}, {"x"}}, 0), (LineList{{}, {"x"}}));
    EXPECT_EQ(shiftLastWord({{"w"}, {"x", "y", "z"}}, 0), (LineList{{}, {"w", "x", "y", "z"}}));
    for (int outside : {-1, 2, 3}) {
        EXPECT_EQ(shiftLastWord(lines, outside), lines) << outside;
    }
}

TEST(LineBalance, NormalizeMovesWordsWhileTheRatioDrops) {
    struct Case {
        LineList lines;
        LineList expected;
    };
    // In the case of "a b c d" over "e" the ratio falls from 7 / 1 to 5 / 3. A second move would
    // give 3 / 5, the same ratio again, so it is not made.
    const std::vector<Case> cases = {
        {{{"aaaa", "bbbb"}, {"c"}}, {{"aaaa"}, {"bbbb", "c"}}},
        {{{"the", "quick"}, {"brown", "fox"}, {"leaps", "over"}},
         {{"the", "quick"}, {"brown", "fox"}, {"leaps", "over"}}},
        {{{}, {"abcdef"}, {"gh"}}, {{}, {"abcdef"}, {"gh"}}},
        {{{"a", "b", "c", "d"}, {"e"}}, {{"a", "b", "c"}, {"d", "e"}}},
        {{{"aa", "b", "cc"}, {"d"}, {"eeeeee"}}, {{"aa", "b"}, {"cc", "d"}, {"eeeeee"}}},
        {{{"one"}}, {{"one"}}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(normalize(c.lines, 10), c.expected);
        EXPECT_EQ(normalizeRecursively(c.lines, 10), c.expected);
    }
}

// Random word lists wrapped greedily into at most seven lines, so that the direct recursion
// stays affordable.
LineList randomLines(std::mt19937& random) {
    std::uniform_int_distribution<int> lineCount(2, 7);
    // Lines without words and words without letters are allowed, so zero lengths and the infinite
    // or NaN ratios they cause are covered too.
    std::uniform_int_distribution<int> wordCount(0, 4);
    std::uniform_int_distribution<int> wordLength(0, 6);
    const std::vector<std::string> alphabet = {"a", "b", samples::eAcuteDecomposed,
                                               samples::flagFrance};
    // The upper bound of this distribution is inclusive, hence the minus one.
    std::uniform_int_distribution<std::size_t> letter(0, alphabet.size() - 1);
    LineList lines(static_cast<std::size_t>(lineCount(random)));
    for (WordList& line : lines) {
        for (int w = wordCount(random); w > 0; --w) {
            std::string word;
            for (int k = wordLength(random); k > 0; --k) {
                word += alphabet[letter(random)];
            }
            line.push_back(word);
        }
    }
    return lines;
}

TEST(LineBalance, RememberedBalancingEqualsDirectRecursion) {
    // The fixed seed makes a failing round repeatable with the same standard library. The
    // generator is passed by reference, so each round goes on from the last and gets new lines.
    std::mt19937 random(20240611);
    for (int round = 0; round < 3000; ++round) {
        const LineList lines = randomLines(random);
        ASSERT_EQ(normalize(lines, 12), normalizeRecursively(lines, 12)) << "round " << round;
    }
}

}  // namespace
