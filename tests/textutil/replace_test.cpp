/*
 * Checks replacing, trimming, filtering and appending of text. The functions differ mainly in how
 * they compare: literally, by canonical equivalence, where a composed and a decomposed letter are
 * equal, or also ignoring case. Matches cover whole characters, so a plain "e" never matches the
 * base of an accented letter. Most cases store a result already computed next to the expected
 * text, and a short loop compares them.
 */
#include "textutil/replace.h"
#include "sample_texts.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace textutil;

struct ReplaceCase {
    std::string name;
    // Computed while the table is built, so all calls of a table have run before the first
    // comparison.
    std::string result;
    std::string expected;
};

TEST(Replace, ReplacementUsesEachFunctionsComparison) {
    const std::string composed = "caf" + samples::eAcuteComposed;
    const std::string decomposed = "caf" + samples::eAcuteDecomposed;
    // replace ignores case unless its last argument is false, and then it compares literally and
    // misses the decomposed letter. searchAndReplace is the other way round: case matters unless
    // true is passed, and equivalent forms match in both modes. Matches are taken from the left
    // without overlap, so "aaa" with "aa" gives "ba". Full case folding turns the sharp s into
    // "ss", which is why "SS" finds it. CR LF is one character, so removing line feeds leaves it
    // alone.
    const std::vector<ReplaceCase> cases = {
        {"replace defaults to case-insensitive", replace("aAa", "A", "x"), "xxx"},
        {"replace literal", replace("aAa", "A", "x", false), "axa"},
        {"replace literal keeps decomposed",
         replace(decomposed, samples::eAcuteComposed, "E", false), decomposed},
        {"replace case-insensitive is canonical", replace(decomposed, "\xC3\x89", "E"), "cafE"},
        {"searchAndReplace defaults to exact", searchAndReplace("aAa", "A", "x"), "axa"},
        {"searchAndReplace exact is canonical",
         searchAndReplace(decomposed, samples::eAcuteComposed, "E"), "cafE"},
        {"searchAndReplace case-insensitive", searchAndReplace("aAa", "a", "x", true), "xxx"},
        {"strUt_searchAndReplace exact",
         strUt_searchAndReplace(composed, samples::eAcuteDecomposed, "e"), "cafe"},
        {"empty target changes nothing", replace("abc", "", "x"), "abc"},
        {"no overlap", strUt_searchAndReplace("aaa", "aa", "b"), "ba"},
        {"whole characters only", strUt_searchAndReplace(samples::eAcuteDecomposed, "e", "x"),
         samples::eAcuteDecomposed},
        {"full case folding", replace("Stra" + samples::sharpS + "e", "SS", "ss"), "Strasse"},
        {"removingString", removingString("a-b-c", "-"), "abc"},
        {"removingSpaces", removingSpaces(" a b "), "ab"},
        {"removingTabs", removingTabs("\ta\tb"), "ab"},
        {"removingNewLines", removingNewLines("a\nb\n"), "ab"},
        {"removingNewLines keeps CRLF", removingNewLines("a" + samples::crlf), "a" + samples::crlf},
        {"removingSpacesAndTabs", removingSpacesAndTabs(" a\t b\t"), "ab"},
    };
    for (const ReplaceCase& c : cases) {
        EXPECT_EQ(c.result, c.expected) << c.name;
    }
}

TEST(Replace, TrimmingAtTheEnds) {
    // The text to trim is compared with one character at a time and removed as long as it matches.
    // "/" therefore strips both slashes of "path//", while "//" can never equal a single character
    // and changes nothing. The whitespace trim includes tabs and the no-break space but not line
    // feeds.
    const std::vector<ReplaceCase> cases = {
        {"removingStringAtEnd", removingStringAtEnd("path//", "/"), "path"},
        {"removingStringAtEnd two characters", removingStringAtEnd("path//", "//"), "path//"},
        {"removingStringAtBeginning", removingStringAtBeginning("xxaxx", "x"), "axx"},
        {"removingStringAtBeginning empty", removingStringAtBeginning("", "x"), ""},
        {"removingStringAtBeginning whole", removingStringAtBeginning("xxx", "x"), ""},
        {"removingStringAtBeginning empty c", removingStringAtBeginning("ab", ""), "ab"},
        {"trimAtEnd empty", trimAtEnd("", ""), ""},
        {"trimAtBeginning cluster",
         trimAtBeginning(samples::flagFrance + samples::flagFrance + "a", samples::flagFrance),
         "a"},
        {"trimAtEnd decomposed",
         trimAtEnd("a" + samples::eAcuteDecomposed, samples::eAcuteComposed), "a"},
        {"trimAtEnd keeps mark", trimAtEnd(samples::eAcuteDecomposed, "e"),
         samples::eAcuteDecomposed},
        {"trimNewLinesAtBeginning", trimNewLinesAtBeginning("\n\na\n"), "a\n"},
        {"trimNewLinesAtEnd", trimNewLinesAtEnd("\na\n\n"), "\na"},
        {"trimNewLinesAtEnd CRLF", trimNewLinesAtEnd("a" + samples::crlf), "a" + samples::crlf},
        {"whitespace", trimWhitespacesAtBeginningAndEnd(" \t a b \xC2\xA0\t"), "a b"},
        {"whitespace keeps line feeds", trimWhitespacesAtBeginningAndEnd("\n a \n"), "\n a \n"},
        {"whitespace all", trimWhitespacesAtBeginningAndEnd("  \t "), ""},
        {"strUt_stripSpacesInSuffix", strUt_stripSpacesInSuffix("   a b "), "a b "},
    };
    for (const ReplaceCase& c : cases) {
        EXPECT_EQ(c.result, c.expected) << c.name;
    }
}

TEST(Replace, StripLeftAndRightByText) {
    // The text is removed once, as a whole, and just at the named end: "cdab" does not end in "cd"
    // and stays as it is. Here case matters by default, unlike in replace.
    const std::vector<ReplaceCase> cases = {
        {"stripLeft", stripLeft("abcd", "ab"), "cd"},
        {"stripLeft case", stripLeft("abcd", "AB"), "abcd"},
        {"stripLeft caseInsensitive", stripLeft("abcd", "AB", true), "cd"},
        {"stripRight", stripRight("abcd", "cd"), "ab"},
        {"stripRight not at end", stripRight("cdab", "cd"), "cdab"},
        {"stripRight caseInsensitive", stripRight("abCD", "cd", true), "ab"},
        {"stripLeft canonical", stripLeft(samples::eAcuteDecomposed + "x", samples::eAcuteComposed),
         "x"},
        {"stripLeft empty", stripLeft("abc", ""), "abc"},
    };
    for (const ReplaceCase& c : cases) {
        EXPECT_EQ(c.result, c.expected) << c.name;
    }
}

TEST(Replace, AcceptedCharacters) {
    // The third argument stands in for each rejected character; without it they are dropped.
    EXPECT_EQ(strUt_acceptChars("a-b c", "abc", "_"), "a_b_c");
    EXPECT_EQ(strUt_acceptChars("a-b c", "abc"), "abc");
    EXPECT_EQ(accept("x1y2", "0123456789"), "12");
    // The accepted set lists the composed letter, yet the decomposed one passes and keeps its own
    // bytes.
    EXPECT_EQ(accept("caf" + samples::eAcuteDecomposed, "acf" + samples::eAcuteComposed),
              "caf" + samples::eAcuteDecomposed);
    // The emoji is one character, so it yields one "?" and not one for each code point.
    EXPECT_EQ(strUt_acceptChars(samples::family + "a", "a", "?"), "?a");
    // Each unbroken run of accepted characters becomes one entry, and a run that reaches the end
    // of the text is kept too.
    EXPECT_EQ(strUt_getSubstrings("12ab34", "0123456789"), (std::vector<std::string>{"12", "34"}));
    EXPECT_TRUE(strUt_getSubstrings("abc", "0123456789").empty());
    EXPECT_EQ(strUt_getSubstrings("1", "0123456789"), (std::vector<std::string>{"1"}));
}

TEST(Replace, QuotingAndAppending) {
    EXPECT_EQ(quoted("a b"), "\"a b\"");
    EXPECT_EQ(strUt_doubleQuotes(""), "\"\"");

    std::string tags;
    // The separator is written even when the text is empty, hence the leading comma.
    addIfNotAlreadyPresent(tags, "tag", ",");
    EXPECT_EQ(tags, ",tag");
    std::string plural = "tags";
    // Presence means occurring anywhere in the text, not being a whole entry: "tags" already
    // contains "tag".
    addIfNotAlreadyPresent(plural, "tag", ",");
    EXPECT_EQ(plural, "tags");

    std::string names = "anna";
    // Names are looked up without regard to case, so "ANNA" is found in "anna".
    addNameIfNotAlreadyPresent(names, "ANNA", ";");
    EXPECT_EQ(names, "anna");
    // A name that is added gets a capital at the start of each word and small letters after it,
    // while the names already there keep their spelling.
    addNameIfNotAlreadyPresent(names, "bob MARLEY", ";");
    EXPECT_EQ(names, "anna;Bob Marley");
}

TEST(Replace, PrintsTheTextTwice) {
    std::ostringstream captured;
    // std::cout writes into the local stream from here on, so that the printed text can be
    // compared.
    std::streambuf* previous = std::cout.rdbuf(captured.rdbuf());
    p("abc");
    // The old buffer must be back before captured is destroyed; otherwise std::cout would keep a
    // pointer to a dead buffer.
    std::cout.rdbuf(previous);
    EXPECT_EQ(captured.str(), "abc: abc\n");
}

}  // namespace
