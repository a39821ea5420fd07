/*
 * Checks case mapping, normal forms and the repair of ill-formed UTF-8, with texts given as raw
 * bytes. The canonical and caseless forms serve as comparison keys, so their tests compare two
 * results with each other instead of fixing the bytes. The mapping and composing tests expect
 * exact output.
 */
#include "textutil/unicode_forms.h"
#include "sample_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct MapCase {
    std::string input;
    std::string expected;
};

TEST(UnicodeForms, CaseMapping) {
    EXPECT_EQ(textutil::lowercased("HeLLo 1"), "hello 1");
    EXPECT_EQ(textutil::lowercased("\xC3\x89T\xC3\x89"), "\xC3\xA9t\xC3\xA9");  // ÉTÉ
    // The mapping can lengthen a text: ß has no single-letter result here and becomes two letters.
    EXPECT_EQ(textutil::uppercased("stra" + samples::sharpS + "e"), "STRASSE");
    EXPECT_EQ(textutil::uppercased("abc"), "ABC");
}

TEST(UnicodeForms, CapitalizedTitlesEveryWordBetweenSpaces) {
    // Spaces, tabs and line feeds start a new word, but an apostrophe or hyphen does not, so
    // "smith" stays lower case. Letters after the first are lowered, as in "wORLD".
    const std::vector<MapCase> cases = {
        {"hello wORLD", "Hello World"},
        {"  two\tsPaces\nhere", "  Two\tSpaces\nHere"},
        {"o'neil-smith", "O'neil-smith"},
        {"\xC3\xA9t\xC3\xA9", "\xC3\x89t\xC3\xA9"},
        {"", ""},
    };
    for (const MapCase& c : cases) {
        EXPECT_EQ(textutil::capitalized(c.input), c.expected) << c.input;
    }
}

TEST(UnicodeForms, CanonicalAndCaselessFormsMeetForEquivalentTexts) {
    EXPECT_EQ(textutil::canonicalForm(samples::eAcuteComposed),
              textutil::canonicalForm(samples::eAcuteDecomposed));
    EXPECT_EQ(textutil::caselessForm("\xC3\x89"),
              textutil::caselessForm(samples::eAcuteDecomposed));
    // Both sides have to fold to the same text although one is a single character and the other
    // two.
    EXPECT_EQ(textutil::caselessForm(samples::sharpS), textutil::caselessForm("SS"));
    EXPECT_NE(textutil::canonicalForm("e"), textutil::canonicalForm(samples::eAcuteComposed));
}

TEST(UnicodeForms, ComposedFormPrecomposesWhatUnicodeCan) {
    const std::vector<MapCase> cases = {
        {samples::eAcuteDecomposed, samples::eAcuteComposed},
        {samples::eAcuteComposed, samples::eAcuteComposed},
        // Marks are put in canonical order first: dot below composes, the acute stays a mark.
        {samples::aWithTwoMarks, "\xE1\xBA\xA1\xCC\x81"},  // U+1EA1 + U+0301
        {"\xE2\x84\xAB", "\xC3\x85"},                      // Angstrom sign to U+00C5
        {"plain ASCII", "plain ASCII"},
        {"\xFF" + samples::eAcuteDecomposed, "\xEF\xBF\xBD" + samples::eAcuteComposed},
        {"", ""},
    };
    for (const MapCase& c : cases) {
        EXPECT_EQ(textutil::composedForm(c.input), c.expected) << c.input;
    }
}

TEST(UnicodeForms, IllFormedInputBecomesReplacementCharacters) {
    // The literal is in two parts because a hex escape takes all the hex digits that follow, and A
    // is one. The bad byte becomes U+FFFD and the rest is still lowercased.
    EXPECT_EQ(textutil::lowercased("\xFF"
                                   "A\xC3\x89"),
              "\xEF\xBF\xBD"
              "a\xC3\xA9");
}

}  // namespace
