/*
 * Checks the functions that find, descend into or remove text between two delimiters, together
 * with the helper that shortens a string by one character. The expected values also fix the
 * results for missing, empty, equal and overlapping delimiters. A failed search gives empty text
 * and a failed removal gives the input back, so callers get a string in either case and no error.
 */
#include "textutil/inner_text.h"
#include "sample_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace textutil;

struct InnerCase {
    std::string text;
    std::string prev;
    std::string succ;
    // Counted from zero: in "f(a)(b)", 0 gives "a", 1 gives "b" and 2 finds nothing.
    int recurrence;
    std::string expected;
};

TEST(InnerText, TextBetweenDelimiters) {
    // An empty result does not tell the cases apart: "()" holds an empty text, "f(a" is never
    // closed, and an empty delimiter or a negative recurrence finds nothing.
    const std::vector<InnerCase> cases = {
        {"f(a)(b)", "(", ")", 0, "a"},
        {"f(a)(b)", "(", ")", 1, "b"},
        {"f(a)(b)", "(", ")", 2, ""},
        {"f(a)(b)", "[", "]", 0, ""},
        {"f(a", "(", ")", 0, ""},
        {"()", "(", ")", 0, ""},
        {"<b>bold</b>", "<b>", "</b>", 0, "bold"},
        {"x=" + samples::family + samples::eAcuteDecomposed + ";", "=", ";", 0,
         samples::family + samples::eAcuteDecomposed},
        {"a" + samples::crlf + "b" + samples::crlf, samples::crlf, samples::crlf, 0, "b"},
        {"f(a)", "", ")", 0, ""},
        {"f(a)", "(", "", 0, ""},
        {"f(a)", "(", ")", -1, ""},
    };
    for (const InnerCase& c : cases) {
        EXPECT_EQ(strUt_getInnerText(c.text, c.prev, c.succ, c.recurrence), c.expected)
            << c.text << " " << c.prev << " " << c.succ << " #" << c.recurrence;
    }
    EXPECT_EQ(innerText("key=value;", "=", ";"), "value");
}

TEST(InnerText, PrefixAndSuffixText) {
    // Both functions cut at the first separator, so "a.b.c" gives "a" and "b.c". Without a
    // separator both give empty text, not the whole input.
    EXPECT_EQ(prefixText("name.ext", "."), "name");
    EXPECT_EQ(suffixText("name.ext", "."), "ext");
    EXPECT_EQ(prefixText("name", "."), "");
    EXPECT_EQ(suffixText("name", "."), "");
    EXPECT_EQ(prefixText("a.b.c", "."), "a");
    EXPECT_EQ(suffixText("a.b.c", "."), "b.c");
}

TEST(InnerText, MostNestedDescendsToTheInnermostText) {
    EXPECT_EQ(strUt_getInnerTextMostNested("a(b(c)d)e", "(", ")"), "c");
    EXPECT_EQ(strUt_getInnerTextMostNested("x(a)y", "(", ")"), "a");
    EXPECT_EQ(strUt_getInnerTextMostNested("a((b)c)", "(", ")"), "b");
    EXPECT_EQ(strUt_getInnerTextMostNested("none", "(", ")"), "");
    int asked = 0;
    const InnerTextCheck acceptAll = [&asked](const std::string&) {
        ++asked;
        return true;
    };
    // The check can end the descent early. The first candidate runs from the first "(" to the
    // first ")", which is "b(c"; accepting it returns it after a single call. When each candidate
    // is refused, the result is the same "c" as without a check.
    EXPECT_EQ(strUt_getInnerTextMostNested("a(b(c)d)e", "(", ")", acceptAll), "b(c");
    EXPECT_EQ(asked, 1);
    const InnerTextCheck rejectAll = [](const std::string&) { return false; };
    EXPECT_EQ(strUt_getInnerTextMostNested("a(b(c)d)e", "(", ")", rejectAll), "c");
}

TEST(InnerText, RemovingEnclosedSections) {
    EXPECT_EQ(strUt_removeInnerText("a(b)c(d)e", "(", ")"), "ac(d)e");
    EXPECT_EQ(strUt_removeAllInnerTexts("a(b)c(d)e", "(", ")"), "ace");
    EXPECT_EQ(strUt_removeInnerText("abc", "(", ")"), "abc");
    EXPECT_EQ(strUt_removeInnerText("a(bc", "(", ")"), "a(bc");
    // With longer delimiters just three characters go, the "x" and two dashes, so parts of both
    // delimiters stay in the result.
    EXPECT_EQ(strUt_removeInnerText("a<!--x-->b", "<!--", "-->"), "a<!-->b");
    // With equal delimiters one step takes a single bar, giving "ab|c"; removing all takes a
    // second step to reach "abc".
    EXPECT_EQ(strUt_removeInnerText("a|b|c", "|", "|"), "ab|c");
    EXPECT_EQ(strUt_removeAllInnerTexts("a|b|c", "|", "|"), "abc");
    EXPECT_EQ(strUt_removeAllInnerTexts(samples::family + "(x)" + samples::flagFrance, "(", ")"),
              samples::family + samples::flagFrance);
}

TEST(InnerText, RemovingAllStopsWhenAStepNoLongerShortens) {
    // A successor found inside the prefix would make the text grow on every step.
    EXPECT_EQ(strUt_removeInnerText("aaa", "aaa", "a"), "aaaa");
    // The first step would turn three characters into four, so its result is dropped and the input
    // comes back.
    EXPECT_EQ(strUt_removeAllInnerTexts("aaa", "aaa", "a"), "aaa");
}

TEST(InnerText, MissingOneCharacterVariants) {
    EXPECT_EQ(strUt_getInnerTextMissing1("<b>x</b", "<b>", "</b>"), "x");
    EXPECT_EQ(strUt_getInnerTextMissing1("(y)", "(", ")"), "y");
    EXPECT_EQ(strUt_getInnerTextMissing1("nothing", "<b>", "</b>"), "");
    // Variants come first: "[" then "]" already give a text.
    EXPECT_EQ(strUt_getInnerTextMissing1("[[z]", "[[", "]]"), "[z");
}

TEST(InnerText, StringMinusACharacter) {
    using List = std::vector<std::string>;
    EXPECT_EQ(strUt_getStringMinusAChar("abc"), (List{"bc", "ab"}));
    EXPECT_EQ(strUt_getStringMinusAChar("ab"), (List{"b"}));
    EXPECT_EQ(strUt_getStringMinusAChar("a"), List{});
    EXPECT_EQ(strUt_getStringMinusAChar(""), List{});
    // The four results lack the first, second, third and last character, in that order. The extra
    // parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(strUt_getStringMinusAChar("abcde"), (List{"bcde", "acde", "abde", "abcd"}));
    EXPECT_EQ(strUt_getStringMinusAChar(samples::flagFrance + "x" + samples::eAcuteDecomposed),
              (List{"x" + samples::eAcuteDecomposed, samples::flagFrance + "x"}));
}

}  // namespace
