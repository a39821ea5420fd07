#include "textutil/markup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace textutil;

struct MarkupCase {
    std::string input;
    std::string argument;
    std::string expected;
};

TEST(Markup, RemoveTagRemovesOpeningAndClosingTags) {
    const std::vector<MarkupCase> cases = {
        {"<b>bold</b> and <B class=x>more</B>", "b", "bold and more"},
        {"line<br>next", "b", "linenext"},
        {"<body id=1>text", "b", "text"},
        {"<i>x</i><b>y</b>", "i", "x<b>y</b>"},
        {"<b>", "b", ""},
        // Pattern characters in the tag name are matched literally.
        {"<a.b x>t</a.b><axb y>", "a.b", "t<axb y>"},
        {"<c++ k>v</c++>", "c++", "v"},
        {"<(>x", "(", "x"},
        {"<[ x>y", "[", "y"},
        {"<\\Q z>w", "\\Q", "w"},
    };
    for (const MarkupCase& c : cases) {
        EXPECT_EQ(removeTag(c.input, c.argument), c.expected) << c.input << " / " << c.argument;
    }
}

TEST(Markup, FootnoteNumbersAreRemoved) {
    EXPECT_EQ(removeNumbersInsideSquareBrackets("Paris [12] is big"), "Paris is big");
    EXPECT_EQ(removeNumbersInsideSquareBrackets("see [a] here"), "see [a] here");
    EXPECT_EQ(removeNumbersInsideSquareBrackets("x[1][2]y"), "xy");
    EXPECT_EQ(removeNumbersInsideSquareBrackets("a    b"), "a  b");
}

TEST(Markup, BareLinksBecomeAnchors) {
    EXPECT_EQ(strUt_fixHtmlLinks("go http-page now"), "go <a href='http-page '>http-page </a> now");
    EXPECT_EQ(strUt_fixHtmlLinks("go http-page"), "go http-page");
    EXPECT_EQ(strUt_fixHtmlLinks("no links here"), "no links here");
    EXPECT_EQ(strUt_fixHtmlLinks("http://a.b/c x"), "<a href='http://a.b/c '>http://a.b/c </a> x");
    EXPECT_EQ(strUt_fixHtmlLinks("http://x and http://y end"),
              "<a href='http://x '>http://x </a> and <a href='http://y '>http://y </a> end");
}

TEST(Markup, RepeatedLinksAreReplacedOnceEach) {
    EXPECT_EQ(strUt_fixHtmlLinks("httpa httpa "),
              "<a href='httpa '>httpa </a> <a href='httpa '>httpa </a> ");
    // A link ending with another link is not rewritten inside its own anchor.
    EXPECT_EQ(strUt_fixHtmlLinks("httpxhttpa z"), "<a href='httpxhttpa '>httpxhttpa </a> z");
    std::string many;
    for (int i = 0; i < 40; ++i) {
        many += "httpq ";
    }
    EXPECT_EQ(strUt_fixHtmlLinks(many).size(),
              40 * std::string("<a href='httpq '>httpq </a> ").size());
}

struct EmailCase {
    std::string address;
    bool valid;
};

TEST(Markup, EmailForm) {
    const std::vector<EmailCase> cases = {
        {"first.last+tag@mail.example.com", true},
        {"a@b.co", true},
        {"a@bco", false},
        {"a@@b.com", false},
        {"a@b.c", false},
        {" a@b.com", false},
        {"a@b.com x", false},
        {"", false},
        {"\xC3\xA9@b.com", false},
    };
    for (const EmailCase& c : cases) {
        EXPECT_EQ(isValidEmail(c.address), c.valid) << c.address;
    }
}

}  // namespace
