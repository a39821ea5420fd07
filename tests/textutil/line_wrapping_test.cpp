/*
 * Pins down functions that wrap, flatten, cut and join text by comparing their results with exact
 * expected strings, so that one space or line break more or less fails a case. The larger tests
 * loop over a table and print the input or the expected text on failure, which tells the cases
 * apart. Several cases use multi-byte samples to hold the functions to counting characters as a
 * reader sees them, not bytes.
 */
#include "textutil/line_wrapping.h"
#include "sample_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace textutil;
using List = std::vector<std::string>;

struct WrapCase {
    std::string text;
    int limit;
    List expected;
};

TEST(LineWrapping, ElegantSplitBalancesTheGreedyLines) {
    // Greedy filling would turn "aaaa bbbb c" at 10 into lines of 9 and 1 characters; balancing
    // moves "bbbb" down, giving 4 and 6. A text that fits, such as "short\ntext" with exactly 10
    // characters, keeps its line break, while a longer one has its breaks treated as spaces. A
    // first word over the limit is not cut but comes after an empty line.
    const std::vector<WrapCase> cases = {
        {"the quick brown fox leaps over", 14, {"the quick", "brown fox", "leaps over"}},
        {"aaaa bbbb c", 10, {"aaaa", "bbbb c"}},
        {"abcdef gh", 3, {"", "abcdef", "gh"}},
        {"short\ntext", 10, {"short\ntext"}},
        {"first\nsecond third", 12, {"first second", "third"}},
        {"one two\nthree", 10, {"one two", "three"}},
        {"a  b cc", 4, {"a  b", "cc"}},
        {"", 0, {""}},
        {samples::family + " " + samples::flagFrance + " ab",
         3,
         {samples::family + " " + samples::flagFrance, "ab"}},
        {"caf" + samples::eAcuteDecomposed + " au lait",
         7,
         {"caf" + samples::eAcuteDecomposed + " au", "lait"}},
    };
    for (const WrapCase& c : cases) {
        EXPECT_EQ(elegantSplitInLines(c.text, c.limit), c.expected) << c.text;
    }
    EXPECT_EQ(elegantSplitInLinesAndCompact("aaaa bbbb c", 10), "aaaa\nbbbb c");
}

TEST(LineWrapping, GreedyWrappers) {
    // The wrap uses up one space only, so "ab  cd" at 4 leaves "ab " with the other space at its
    // end. A first word as long as the limit, "abcde" at 5, already gets an empty line before it.
    const std::vector<WrapCase> simple = {
        {"abcde fg", 5, {"", "abcde", "fg"}},
        {"aaaa bbbb cccc", 10, {"aaaa bbbb", "cccc"}},
        {"aaaa bbbb cccc", 8, {"aaaa", "bbbb", "cccc"}},
        {"ab cd ef", 6, {"ab cd", "ef"}},
        {"ab  cd", 4, {"ab ", "cd"}},
        {"tiny", 10, {"tiny"}},
        {samples::aWithTwoMarks + samples::aWithTwoMarks + " x y",
         4,
         {samples::aWithTwoMarks + samples::aWithTwoMarks + " x", "y"}},
    };
    for (const WrapCase& c : simple) {
        EXPECT_EQ(simpleSplitInLines(c.text, c.limit), c.expected) << c.text;
    }
    // Unlike above, a double space shrinks to one: "ab  cd" becomes "ab cd", which just fits 5.
    const std::vector<WrapCase> atCharacter = {
        {"ab  cd ef", 5, {"ab cd", "ef"}},
        {"abcdef gh", 3, {"", "abcdef", "gh"}},
        {"abc de fgh", 4, {"abc", "de", "fgh"}},
        {"one", 3, {"one"}},
        {samples::flagFrance + " " + samples::flagFrance + " x",
         3,
         {samples::flagFrance + " " + samples::flagFrance, "x"}},
    };
    for (const WrapCase& c : atCharacter) {
        EXPECT_EQ(splitAtCharacter(c.text, c.limit), c.expected) << c.text;
    }
}

TEST(LineWrapping, MaxLinesLengthWarning) {
    EXPECT_FALSE(maxLinesLengthWarning("abcdefghij", 10, 1));
    // Wrapped at 10 this text takes two lines, "aaaa bbbb" and "cccc": more than 1, within 3, and
    // more than -1, so a negative maximum does not mean unlimited.
    EXPECT_TRUE(maxLinesLengthWarning("aaaa bbbb cccc", 10, 1));
    EXPECT_FALSE(maxLinesLengthWarning("aaaa bbbb cccc", 10, 3));
    EXPECT_TRUE(maxLinesLengthWarning("aaaa bbbb cccc", 10, -1));
}

TEST(LineWrapping, AutoLineFeedKeepsLinesBelowTheWidth) {
    struct Case {
        std::string text;
        int width;
        std::string expected;
    };
    // A line must stay shorter than the width: "aaaa bbbb" has 9 characters, so it holds at 10 and
    // breaks at 9. The last two cases show the same edge with a CRLF counted as one character: 2
    // letters, a space and the CRLF make 4, which fits 5 but not 4.
    const std::vector<Case> cases = {
        {"aaaa bbbb cccc", 10, "aaaa bbbb\ncccc"},
        {"aaaa bbbb cccc", 9, "aaaa\nbbbb\ncccc"},
        {"toolongword x", 5, "\ntoolongword\nx"},
        {"", 10, ""},
        {"a  b", 10, "a  b"},
        {samples::eAcuteDecomposed + samples::eAcuteDecomposed + " " + samples::crlf, 5,
         samples::eAcuteDecomposed + samples::eAcuteDecomposed + " " + samples::crlf},
        {samples::eAcuteDecomposed + samples::eAcuteDecomposed + " " + samples::crlf, 4,
         samples::eAcuteDecomposed + samples::eAcuteDecomposed + "\n" + samples::crlf},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(autoLineFeed(c.text, c.width), c.expected) << c.text;
    }
}

TEST(LineWrapping, FlattenTurnsSentenceEndsIntoLineBreaks) {
    struct Case {
        List words;
        int newLines;
        std::string expected;
    };
    // The number is not simply the count of breaks: 1 gives one, 2 gives three, and 0 or less
    // leaves a space. A word ending in "?" or "!" ends a sentence too, and its mark becomes a full
    // stop. Exactly three points do not end one, but four do.
    const std::vector<Case> cases = {
        {{"Hello.", "How", "are", "you?", "Fine"}, 1, "Hello.\nHow are you.\nFine"},
        {{"A.", "B"}, 2, "A.\n\n\nB"},
        {{"Wait...", "go"}, 1, "Wait... go"},
        {{"Wait...", "go.", "Now"}, 1, "Wait... go.\nNow"},
        {{"So....", "Next"}, 1, "So....\nNext"},
        // Any text is kept as it is, whatever it looks like.
        {{"%%%THREEPOINTS%%%", "ends."}, 1, "%%%THREEPOINTS%%% ends."},
        {{"Keep", "%%%THREEPOINTS%%%...", "x"}, 1, "Keep %%%THREEPOINTS%%%... x"},
        {{"Stop!", "Go"}, 1, "Stop.\nGo"},
        {{"A.", "B"}, 0, "A. B"},
        {{"A.", "B"}, -3, "A. B"},
        {{}, 1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(flatten(c.words, c.newLines), c.expected) << c.expected;
    }
    // Given a list of lines, each inner list becomes one string of its own.
    EXPECT_EQ(flatten(LineList{{"One.", "Two"}, {"Three"}}, 1), (List{"One.\nTwo", "Three"}));
}

TEST(LineWrapping, BoundAndLineCount) {
    EXPECT_EQ(bound("abcdef", 3), "abc");
    EXPECT_EQ(bound("abc", 3), "abc");
    EXPECT_EQ(bound("abc", -1), "");
    EXPECT_EQ(bound(samples::flagFrance + samples::family + "x", 2),
              samples::flagFrance + samples::family);
    EXPECT_EQ(lines("a\nb"), 2);
    // A CRLF is one character and not a "\n", so it starts no new line here; strUt_splitStringAtN
    // below treats it the same way.
    EXPECT_EQ(lines("a" + samples::crlf + "b"), 1);
    EXPECT_EQ(lines(""), 1);
    EXPECT_EQ(lines("\n\n"), 3);
}

TEST(LineWrapping, CuttingAndJoiningLines) {
    EXPECT_EQ(createArray("a,,b", ","), (List{"a", "", "b"}));
    EXPECT_EQ(createArray("a--b--", "--"), (List{"a", "b", ""}));
    EXPECT_EQ(createArray("abc", ""), (List{"abc"}));
    // The "e" that begins the decomposed letter is part of that character and no separator; only
    // the plain "e" after it cuts, leaving an empty last piece.
    EXPECT_EQ(createArray(samples::eAcuteDecomposed + "e", "e"),
              (List{samples::eAcuteDecomposed, ""}));
    EXPECT_EQ(strUt_splitStringAtN("a\nb\n"), (List{"a", "b", ""}));
    EXPECT_EQ(strUt_splitStringAtN("a" + samples::crlf + "b"), (List{"a" + samples::crlf + "b"}));
    EXPECT_EQ(strUt_splitStringAtN(""), (List{""}));
    // A final line break ends the last line here, whereas strUt_splitStringAtN adds an empty piece
    // after it. Likewise an empty text gives no lines instead of one empty line.
    EXPECT_EQ(strUt_splitLines("a\nb\n"), (List{"a", "b"}));
    // The literal is in two parts because a "d" right after \xA8 would be read as another hex
    // digit of the escape.
    EXPECT_EQ(strUt_splitLines("a\r\nb\rc\xE2\x80\xA8"
                               "d\n\ne"),
              (List{"a", "b", "c", "d", "", "e"}));
    EXPECT_EQ(strUt_splitLines(""), List{});
    EXPECT_EQ(strUt_joinSplittedStringWithN({}), "");
    EXPECT_EQ(strUt_joinSplittedStringWithN({"a", "b"}), "a\nb");
    EXPECT_EQ(strUt_joinSplittedStringWithSpace({}), "");
    // The empty piece keeps the spaces on both its sides, hence two in a row.
    EXPECT_EQ(strUt_joinSplittedStringWithSpace({"a", "", "b"}), "a  b");
}

}  // namespace
