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

struct LinkCase {
    std::string input;
    std::string expected;
};

std::string anchorOf(const std::string& link) {
    return "<a href='" + link + "'>" + link + "</a> ";
}

// Every link of a long text (2,000 distinct links, then each of them again), as one case.
LinkCase manyLinksCase() {
    LinkCase many;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 2000; ++i) {
            const std::string link = "http://site.example/page" + std::to_string(i) + " ";
            many.input += "see " + link;
            many.expected += "see " + anchorOf(link);
        }
    }
    many.input += "end";
    many.expected += "end";
    return many;
}

TEST(Markup, LinksAreCollectedUntilOneIsEmptyAndReplacedEverywhere) {
    const std::string composed = "http\xC3\xA9 ";     // "httpé "
    const std::string decomposed = "httpe\xCC\x81 ";  // the same link, e and a combining acute
    const std::vector<LinkCase> cases = {
        // "http " ends the collection; links collected before it are still replaced after it.
        {"httpa x http y httpa z httpb w",
         anchorOf("httpa ") + "x http y " + anchorOf("httpa ") + "z httpb w"},
        // A "http" without a space after it ends the links too.
        {"a http x httpb y", "a http x httpb y"},
        {"httpb y httpc", anchorOf("httpb ") + "y httpc"},
        // A link inside another is collected and replaced where it stands alone.
        {"httpxhttpa z httpa q", anchorOf("httpxhttpa ") + "z " + anchorOf("httpa ") + "q"},
        // Links are compared exactly: an equivalent link takes the anchor of the first one.
        {composed + "x " + decomposed + "y", anchorOf(composed) + "x " + anchorOf(composed) + "y"},
        manyLinksCase(),
    };
    for (const LinkCase& c : cases) {
        EXPECT_EQ(strUt_fixHtmlLinks(c.input), c.expected) << c.input.substr(0, 80);
    }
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
