/*
 * Checks the Base64 encoder and the JSON string built from the same bytes. The JSON form is the
 * Base64 text in quotes with each slash escaped, so the long test derives its expected text from
 * encodeBase64, while the table pins both functions to literal texts.
 */
#include "tool/waveform_json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tenvik {
namespace {

struct JsonCase {
    std::vector<std::uint8_t> bytes;
    std::string base64;
    std::string json;
};

void PrintTo(const JsonCase& c, std::ostream* out) {
    *out << c.base64;
}

class TenvikJson : public testing::TestWithParam<JsonCase> {};

TEST_P(TenvikJson, WritesStandardBase64WithEscapedSlashes) {
    EXPECT_EQ(encodeBase64(GetParam().bytes), GetParam().base64);
    EXPECT_EQ(waveformJson(GetParam().bytes), GetParam().json);
}

// The bytes 0, 255, 127 split into the six-bit groups 0, 15, 61, 63, which are A, P, 9 and /. The
// cases cover inputs that need no padding, one = and two.
INSTANTIATE_TEST_SUITE_P(
    Cases, TenvikJson,
    testing::Values(JsonCase{{}, "", R"("")"}, JsonCase{{0, 255, 127}, "AP9/", R"("AP9\/")"},
                    JsonCase{{255}, "/w==", R"("\/w==")"}, JsonCase{{0, 0}, "AAA=", R"("AAA=")"},
                    JsonCase{{'f', 'o', 'o', 'b', 'a', 'r'}, "Zm9vYmFy", R"("Zm9vYmFy")"},
                    JsonCase{{251, 255, 191}, "+/+/", R"("+\/+\/")"},
                    JsonCase{{0, 127, 255, 63}, "AH//Pw==", R"("AH\/\/Pw==")"}));

TEST(TenvikJson, ThreeThousandBytesNeedNoPadding) {
    const std::string text = encodeBase64(std::vector<std::uint8_t>(3000, 7));
    EXPECT_EQ(text.size(), 4000u);
    EXPECT_EQ(text.find('='), std::string::npos);
}

// The text is written in pieces: joined, they are the one Base64 text, padded only at its end.
TEST(TenvikJson, LongWaveformIsOneTextAcrossPieces) {
    // 200,002 leaves a remainder of 1 when divided by 3, so the text must end in two padding
    // characters.
    std::vector<std::uint8_t> bytes(200'002);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The odd factor makes the bytes run through all 256 values before repeating, so slashes
        // turn up throughout the text.
        bytes[i] = static_cast<std::uint8_t>(i * 7919 % 256);
    }
    std::string expected = "\"";
    for (const char c : encodeBase64(bytes)) {
        expected += c == '/' ? std::string("\\/") : std::string(1, c);
    }
    expected += '"';
    EXPECT_EQ(waveformJson(bytes), expected);
}

}  // namespace
}  // namespace tenvik
