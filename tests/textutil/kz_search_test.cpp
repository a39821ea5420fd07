/*
 * Checks text search, the conversion of numbers to search text, and the comparison of string
 * lists. The search functions ignore case and treat composed and decomposed accents alike, but
 * differ on empty queries and on argument order. The number tests cover shortestText for float and
 * double, and the list tests look at what each of two lists holds that the other does not.
 */
#include "textutil/kz_search.h"
#include "sample_texts.h"
#include "textutil/shortest_text.h"
#include "textutil/string_lists.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace textutil;

struct ContainsCase {
    std::string text;
    std::string query;
    bool expected;
};

// One matching piece is enough: "mars.world" is found through "world" alone. An empty query
// matches, and an accented letter does not contain its bare "e".
TEST(KZSearch, ContainsMatchesAnyPieceOfTheQuery) {
    const std::vector<ContainsCase> cases = {
        {"Hello World", "world", true},
        {"Hello World", "mars", false},
        {"Hello World", "", true},
        {"Hello World", "earth, moon", true},  // the lone space piece occurs
        {"Hello World", "world!", false},      // the piece keeps its "!"
        {"Hello World", "mars.world", true},
        {"HelloWorld", "world mars", false},  // the piece "world " keeps its space
        {"Hello World", "mars hello", true},
        {"", "a", false},
        {"caf" + samples::eAcuteDecomposed, "CAF\xC3\x89", true},
        {"gro" + samples::sharpS, "GROSS", true},
        {samples::eAcuteDecomposed, "e", false},
    };
    for (const ContainsCase& c : cases) {
        EXPECT_EQ(kzSearchContains(c.text, c.query), c.expected) << c.text << " / " << c.query;
    }
}

// A minimal searchable element: it passes the query on to the text search, so the list test shows
// which elements are kept and in what order.
struct Named : KZSearchable {
    std::string name;
    explicit Named(std::string n) : name(std::move(n)) {}
    bool kzSearchMatches(std::string_view query) const override {
        return kzSearchContains(name, query);
    }
};

TEST(KZSearch, ListKeepsMatchingElementsInOrder) {
    const std::vector<Named> elements = {Named("Alpha"), Named("beta"), Named("ALPINE")};
    const std::vector<Named> found = kzSearchContains(elements, "alp");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].name, "Alpha");
    EXPECT_EQ(found[1].name, "ALPINE");
    EXPECT_EQ(kzSearchContains(elements, "zeta").size(), 0u);
}

TEST(KZSearch, FindIsCaseInsensitiveAndNeverFindsEmptyText) {
    // Here the text to look for comes first and the text to search second, the reverse of
    // kzSearchContains. Empty text is never found either, whereas an empty query there matches.
    EXPECT_TRUE(KZSearch::find("LO", "hello"));
    EXPECT_FALSE(KZSearch::find("", "hello"));
    EXPECT_FALSE(KZSearch::find("x", ""));
    EXPECT_TRUE(KZSearch::find("\xC3\x89T\xC3\x89", "un \xC3\xA9t\xC3\xA9"));
    EXPECT_TRUE(KZSearch::find("b", std::vector<std::string>{"xx", "ABC"}));
    EXPECT_FALSE(KZSearch::find("b", std::vector<std::string>{}));
}

TEST(KZSearch, StringOfOptionalNumbers) {
    EXPECT_EQ(KZSearch::string(std::optional<int>(42)), "42");
    EXPECT_EQ(KZSearch::string(std::optional<int>()), "");
    EXPECT_EQ(KZSearch::string(std::optional<float>(2.5f)), "2.5");
    // A whole float keeps its ".0", while an int is written without one. An empty optional gives
    // empty text.
    EXPECT_EQ(KZSearch::string(std::optional<float>(3.0f)), "3.0");
    EXPECT_EQ(KZSearch::string(std::optional<float>()), "");
}

struct ShortestCase {
    double value;
    // Chooses the overload. The fewest digits depend on the type: 0.1 narrowed to float would need
    // more digits if it were then measured as a double.
    bool asFloat;
    std::string expected;
};

TEST(ShortestText, ReadsBackWithTheFewestDigits) {
    // The form changes with the size: 0.0001 is written out but 1e-5 gets an exponent, and for
    // float the change at the upper end comes between 16777215 and 16777216, which is 2 to the
    // power of 24. Negative zero keeps its sign.
    const std::vector<ShortestCase> cases = {
        {0.1, true, "0.1"},
        {0.1, false, "0.1"},
        {-0.0, false, "-0.0"},
        {0.0, true, "0.0"},
        {123.25, true, "123.25"},
        {1e-5, true, "1e-05"},
        {0.0001, true, "0.0001"},
        {16777215.0, true, "16777215.0"},
        {16777216.0, true, "1.6777216e+07"},
        {1e100, false, "1e+100"},
        {std::numeric_limits<double>::infinity(), false, "inf"},
        {-std::numeric_limits<double>::infinity(), true, "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), false, "nan"},
        {1.0 / 3.0, false, "0.3333333333333333"},
    };
    for (const ShortestCase& c : cases) {
        const std::string text =
            c.asFloat ? shortestText(static_cast<float>(c.value)) : shortestText(c.value);
        EXPECT_EQ(text, c.expected) << c.value;
    }
}

TEST(StringLists, DifferencesKeepOrderAndDuplicates) {
    // Membership decides, not the number of copies: one "b" in the second list removes both from
    // the first. What remains keeps its duplicates, as "x" does below, and case counts.
    const auto [only0, only1] = stringArraysDifferences({"a", "b", "b"}, {"b", "c"});
    EXPECT_EQ(only0, (StringList{"a"}));
    EXPECT_EQ(only1, (StringList{"c"}));

    const auto [dup0, dup1] = stringArraysDifferences({"x", "a", "x"}, {"A"});
    EXPECT_EQ(dup0, (StringList{"x", "a", "x"}));
    EXPECT_EQ(dup1, (StringList{"A"}));

    const auto [canon0, canon1] =
        stringArraysDifferences({samples::eAcuteComposed}, {samples::eAcuteDecomposed});
    EXPECT_TRUE(canon0.empty());
    EXPECT_TRUE(canon1.empty());
}

TEST(StringLists, IgnoreCaseDifferencesAreLowerCased) {
    // The results come back lower-cased, so "Bee" is reported as "bee" and the original spelling
    // is lost.
    const auto [only0, only1] = stringArraysDifferencesWithIgnoreCase({"A", "Bee"}, {"a", "CEE"});
    EXPECT_EQ(only0, (StringList{"bee"}));
    EXPECT_EQ(only1, (StringList{"cee"}));
}

}  // namespace
