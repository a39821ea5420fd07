/*
 * Checks the functions that cut text into words or pieces, comparing complete lists so that order
 * and empty pieces count. They differ in what happens to separators: the word lists drop them,
 * components returns them as pieces of their own, splitOnCharacters leaves them at the end of the
 * piece before, and splitString removes them but keeps empty pieces. Separators are matched as
 * whole characters, so a line feed inside CR LF does not split.
 */
#include "textutil/tokenize.h"
#include "sample_texts.h"
#include "textutil/su.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace textutil;
using List = std::vector<std::string>;

TEST(Tokenize, WordLists) {
    EXPECT_EQ(wordList("One, two;three"), (List{"One", "two", "three"}));
    EXPECT_EQ(wordList("a\tb\nc.d:e!f?g"), (List{"a", "b", "c", "d", "e", "f", "g"}));
    EXPECT_EQ(wordList(" ,. "), List{});
    EXPECT_EQ(wordList("a" + samples::crlf + "b"), (List{"a" + samples::crlf + "b"}));
    EXPECT_EQ(SU::wordList("abc-12 d\xC3\xA9j\xC3\xA0"), (List{"abc", "12", "d\xC3\xA9j\xC3\xA0"}));
    // The flag is not part of a word, so it ends the first one, while the combining accent stays
    // with its e.
    EXPECT_EQ(SU::wordList("caf" + samples::eAcuteDecomposed + samples::flagFrance + "x"),
              (List{"caf" + samples::eAcuteDecomposed, "x"}));
    EXPECT_EQ(SU::split("a/b//c", "x"), (List{"a", "b", "c"}));
    EXPECT_EQ(SU::split("/", ""), List{});
    // The cut falls at a comma followed by a space; a space or comma elsewhere is dropped from its
    // piece, which turns "c,d" into "cd".
    EXPECT_EQ(commaAndSpaceSparatedList("a b, c,d"), (List{"ab", "cd"}));
    EXPECT_EQ(commaAndSpaceSparatedList(", x"), (List{"", "x"}));
}

TEST(Tokenize, WordCountUsesWordBoundaries) {
    // The apostrophe does not split "It's", and the number counts as a word, which makes four.
    EXPECT_EQ(wordCount("Hello, world! It's 42."), 4);
    EXPECT_EQ(wordCount(""), 0);
    EXPECT_EQ(wordCount("  ...  "), 0);
    EXPECT_EQ(wordCount("d\xC3\xA9j\xC3\xA0 vu"), 2);
}

TEST(Tokenize, ComponentsKeepTheirSeparators) {
    EXPECT_EQ(components("a+b", "+"), (List{"a", "+", "b"}));
    EXPECT_EQ(components("+a++b-", "+-"), (List{"+", "a", "+", "+", "b", "-"}));
    EXPECT_EQ(components("", "+"), List{});
    EXPECT_EQ(components("a" + samples::flagFrance + "b", samples::flagFrance),
              (List{"a", samples::flagFrance, "b"}));
}

TEST(Tokenize, SplitOnCharactersEndsEachPieceWithItsSeparator) {
    struct Case {
        std::string text;
        List separators;
        List expected;
    };
    const std::vector<Case> cases = {
        {"Hi. How are you? Fine", {".", "?"}, {"Hi.", " How are you?", " Fine"}},
        {"a.b.", {"."}, {"a.", "b."}},
        {"", {"."}, {}},
        {"a..b", {"."}, {"a.", ".", "b"}},
        {"abc", {}, {"abc"}},
        {"x" + samples::crlf + "y\nz", {"\n"}, {"x" + samples::crlf + "y\n", "z"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(splitOnCharacters(c.text, c.separators), c.expected) << c.text;
    }
    // The callback gets the running number of separators found: 1 after "a." and 2 after "b.". The
    // final "c" has no separator and causes no call.
    std::vector<int> counts;
    splitOnCharacters("a.b.c", {"."}, [&counts](int found) { counts.push_back(found); });
    EXPECT_EQ(counts, (std::vector<int>{1, 2}));
}

TEST(Tokenize, SplitStringRemovesTheDelimiters) {
    struct Case {
        std::string text;
        List delimiters;
        List expected;
    };
    // A delimiter at the end leaves an empty last piece, unlike in splitOnCharacters. An empty
    // delimiter splits nothing, and "--" is taken as one delimiter, so no empty piece appears
    // between its dashes.
    const std::vector<Case> cases = {
        {"a, b; c", {", ", "; "}, {"a", "b", "c"}},
        {"a,,b", {","}, {"a", "", "b"}},
        {"a,b,", {","}, {"a", "b", ""}},
        {"a.b*c", {".", "*"}, {"a", "b", "c"}},
        {"a(b)c", {"(", ")"}, {"a", "b", "c"}},
        {"abc", {}, {"abc"}},
        {"abc", {""}, {"abc"}},
        {"a--b-c", {"--", "-"}, {"a", "b", "c"}},
        {"x\xC3\xA9y", {"\xC3\xA9"}, {"x", "y"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(splitString(c.text, c.delimiters), c.expected) << c.text;
        EXPECT_EQ(splitOnStrings(c.text, c.delimiters), c.expected) << c.text;
    }
}

}  // namespace
