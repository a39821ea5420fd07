/*
 * Compiles patterns and checks whole matches, match ranges and removal of matches. The second
 * argument of compile makes matching ignore case, and a failed compile gives an empty result, so
 * the tests assert it before dereferencing.
 */
#include "textutil/text_regex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using textutil::TextRange;
using textutil::TextRegex;

TEST(TextRegex, EscapedLiteralMatchesItselfOnly) {
    // Each literal holds regex syntax, and the one with \E and \Q would break an escape that
    // merely wraps the text in \Q...\E.
    for (const std::string literal :
         {"a.b", "(x)", "c++", "\\E\\Q", "[^]", "$1 {2}", "\xC3\xA9|"}) {
        const auto regex = TextRegex::compile(textutil::escapedRegexLiteral(literal), false);
        ASSERT_TRUE(regex) << literal;
        EXPECT_TRUE(regex->matchesWhole(literal)) << literal;
        EXPECT_FALSE(regex->matchesWhole(literal + "x")) << literal;
    }
}

TEST(TextRegex, InvalidPatternIsReported) {
    std::string error;
    EXPECT_FALSE(TextRegex::compile("(", false, &error));
    EXPECT_NE(error.find("not valid"), std::string::npos);
}

TEST(TextRegex, MatchesAreByteRanges) {
    const auto regex = TextRegex::compile("\\d+", false);
    ASSERT_TRUE(regex);
    // The é fills bytes 0 and 1, so 12 lies at 2 to 4 and the lone 3 at 7 to 8.
    EXPECT_EQ(regex->matches("\xC3\xA9"
                             "12 x 3"),
              (std::vector<TextRange>{{2, 4}, {7, 8}}));
    EXPECT_EQ(regex->removingMatches("a1b22c"), "abc");
    const auto caseless = TextRegex::compile("ab", true);
    ASSERT_TRUE(caseless);
    EXPECT_EQ(caseless->removingMatches("xABy"), "xy");
}

}  // namespace
