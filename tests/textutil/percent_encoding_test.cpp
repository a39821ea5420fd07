/*
 * Checks which characters each encoder escapes. customPercEnc works on whole characters from its
 * own table, while strUt_getPercentEncoding and pEnc escape everything outside their allowed sets,
 * byte by byte for non-ASCII text.
 */
#include "textutil/percent_encoding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace textutil;

TEST(PercentEncoding, CustomTableEscapesItsCharactersOnly) {
    EXPECT_EQ(customPercEnc("a b&c=1", false), "a b%26c%3D1");
    EXPECT_EQ(customPercEnc("100%", true), "100%25");
    EXPECT_EQ(customPercEnc("\",;?@*+#/:", false), "%22%2C%3B%3F%40%2A%2B%23/:");
    EXPECT_EQ(customPercEnc("\xC2\xA9 2024", false), "%C2%A9 2024");
    EXPECT_EQ(customPercEnc("\xC3\xA9t\xC3\xA9", false), "\xC3\xA9t\xC3\xA9");
    // A mark on "&" makes it another character.
    EXPECT_EQ(customPercEnc("&\xCC\x81", false), "&\xCC\x81");
}

TEST(PercentEncoding, DoubleEncodedSpaces) {
    // "%25" is an encoded percent sign, so "%2520" is a space encoded twice; one level is removed.
    EXPECT_EQ(customPercEnc25207("My%2520File", false), "My%20File");
    EXPECT_EQ(customPercEnc25207("/tmp//a/./b/../My%2520File/", true), "/tmp/a/My%20File");
    // A relative path is made absolute, so the expectation depends on the directory the test runs
    // in.
    const std::string relative = customPercEnc25207("x%2520y", true);
    EXPECT_EQ(relative, (std::filesystem::current_path() / "x%20y").string());
}

TEST(PercentEncoding, HostAndQuerySets) {
    EXPECT_EQ(strUt_getPercentEncoding("a b"), "a%20b");
    EXPECT_EQ(strUt_getPercentEncoding("[::1]:80"), "[::1]:80");
    EXPECT_EQ(strUt_getPercentEncoding("a/b?c@d"), "a%2Fb%3Fc%40d");
    EXPECT_EQ(strUt_getPercentEncoding("\xC3\xA9"), "%C3%A9");
    // The query set lets "=", "&", "/", "?" and "@" through, while the host set above escapes the
    // last three.
    EXPECT_EQ(pEnc("q=a b&x=/y?z@w"), "q=a%20b&x=/y?z@w");
    EXPECT_EQ(pEnc("#[]\"%"), "%23%5B%5D%22%25");
    // The length is passed explicitly because the zero byte would otherwise end the literal.
    EXPECT_EQ(pEnc(std::string("\xFF\0", 2)), "%FF%00");
}

TEST(PercentEncoding, Ampersands) {
    EXPECT_EQ(strUt_deAmpersand("R&D"), "R%26D");
    EXPECT_EQ(strUt_deAmpersand("&&"), "%26%26");
    EXPECT_EQ(strUt_deAmpersand("none"), "none");
}

}  // namespace
