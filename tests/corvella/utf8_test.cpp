// Telling well-formed UTF-8 from the other bytes a Linux name may hold.
#include "corvella/utf8.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(Utf8, SequenceLengthAtEachStart) {
    const struct {
        std::string text;
        std::size_t at;
        std::size_t length;
    } cases[] = {
        {"a", 0, 1},
        {"\xC3\xA9", 0, 2},          // é
        {"\xE2\x9C\x93", 0, 3},      // ✓
        {"\xF0\x9F\x98\x80", 0, 4},  // 😀
        {"\xF4\x8F\xBF\xBF", 0, 4},  // U+10FFFF, the last code point
        {"\xEF\xBF\xBF", 0, 3},      // U+FFFF, a noncharacter, still UTF-8
        {"\xE9in", 0, 0},            // Latin-1 é
        {"\x80", 0, 0},              // a lone continuation byte
        {"\xC3\xA9", 1, 0},          // the middle of a sequence
        {"\xC0\xAF", 0, 0},          // an overlong "/"
        {"\xE0\x9F\xBF", 0, 0},      // an overlong three-byte form
        {"\xED\xA0\x80", 0, 0},      // a surrogate
        {"\xF4\x90\x80\x80", 0, 0},  // beyond U+10FFFF
        {"\xF5\x80\x80\x80", 0, 0},  // a lead byte no sequence has
        {"\xE2\x9C", 0, 0},          // cut short at the end
        {"\xE2"
         "a\x93",
         0, 0},  // cut short by ASCII
    };
    for (const auto& c : cases) {
        EXPECT_EQ(corvella::utf8SequenceLength(c.text, c.at), c.length)
            << testing::PrintToString(c.text) << " at " << c.at;
    }
}

TEST(Utf8, WholeTexts) {
    const struct {
        std::string text;
        bool utf8;
    } cases[] = {
        {"", true},
        {"/srv/site", true},
        {"/S/Lat\xC3\xA9in", true},
        {"/S/Lat\xE9in", false},
        {"/S/\x80", false},
        {"caf\xC3\xA9\xE2", false},
        {std::string("nul\0byte", 8), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(corvella::isUtf8(c.text), c.utf8) << testing::PrintToString(c.text);
    }
}

}  // namespace
