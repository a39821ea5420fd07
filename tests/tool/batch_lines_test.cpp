#include "tool/batch_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace tenvik {
namespace {

struct TextCase {
    std::string text;
    std::string json;
};

TEST(BatchLines, JsonStringEscapesQuotesBackslashesAndControls) {
    const TextCase cases[] = {
        {"a.wav", R"("a.wav")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"C:\\x", R"("C:\\x")"},
        {"tab\there\nnl", R"("tab\u0009here\u000anl")"},
        {std::string("nul\0x", 5), R"("nul\u0000x")"},
        {"caf\xc3\xa9/\x7f", "\"caf\xc3\xa9/\x7f\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(jsonString(c.text), c.json) << c.text;
    }
}

TEST(BatchLines, Utf8IsCheckedStrictly) {
    const std::pair<std::string, bool> cases[] = {
        {"", true},
        {"plain", true},
        {"\xc3\xa9", true},           // é
        {"\xe2\x82\xac", true},       // €
        {"\xf0\x9f\x8e\xb5", true},   // 🎵
        {"\xff", false},              // never a lead byte
        {"\xc3", false},              // cut short
        {"\xc0\xaf", false},          // overlong "/"
        {"\xe0\x80\xaf", false},      // overlong "/"
        {"\xed\xa0\x80", false},      // a surrogate
        {"\xf4\x90\x80\x80", false},  // past U+10FFFF
        {"\xe2\x82x", false},         // a continuation missing
        {"latin1 \xe9t\xe9.wav", false},
    };
    for (const auto& [text, utf8] : cases) {
        EXPECT_EQ(isUtf8(text), utf8) << text;
    }
}

TEST(BatchLines, NamesThatAreNotUtf8GiveTheirBytes) {
    EXPECT_EQ(fileField("a.wav"), R"("a.wav")");
    EXPECT_EQ(fileField("a\xff"), R"({"bytes": "Yf8="})");
}

TEST(BatchLines, EachOutcomeHasItsLine) {
    EXPECT_EQ(batchLine("a.wav", {std::vector<std::uint8_t>{0, 255, 127}, "", ""}),
              "{\"file\": \"a.wav\", \"points\": \"AP9\\/\"}\n");
    EXPECT_EQ(batchLine("a.wav", {std::vector<std::uint8_t>{}, "", ""}),
              "{\"file\": \"a.wav\", \"points\": \"\"}\n");
    EXPECT_EQ(batchLine("b.wav",
                        {std::nullopt, "Failed to load audio track.", "No such file or directory"}),
              "{\"file\": \"b.wav\", \"error\": \"Failed to load audio track.\", \"reason\": \"No "
              "such file or directory\"}\n");
    EXPECT_EQ(batchLine("c\xff", {std::nullopt, "", "not enough memory for 9 points"}),
              "{\"file\": {\"bytes\": \"Y/8=\"}, \"reason\": \"not enough memory for 9 "
              "points\"}\n");
}

}  // namespace
}  // namespace tenvik
