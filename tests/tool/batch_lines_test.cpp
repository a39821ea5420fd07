/*
 * Pins down, character by character, the JSON line a batch run writes for a file, from its
 * smallest piece to the whole. The first tests cover how a name becomes text: an escaped JSON
 * string when it is UTF-8, an object holding its bytes when it is not. The later ones hand
 * batchLine results built in place, so no audio is decoded, and check which fields appear for a
 * waveform and for a failure. The last covers the step before that, in which batchResult joins an
 * extraction's outcome with its printed line.
 */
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
    // The NUL case gives its length, 5, because a string built from the bare literal would end at
    // the NUL. The last expected value is not a raw string, since its \x escapes have to become
    // bytes; it shows that UTF-8 and 0x7f pass through unescaped.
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
    // The bytes 61 ff in base64 are "Yf8=".
    EXPECT_EQ(fileField("a\xff"), R"({"bytes": "Yf8="})");
}

TEST(BatchLines, EachOutcomeHasItsLine) {
    // The bytes 00 ff 7f are "AP9/" in base64, and the slash is escaped in "points".
    EXPECT_EQ(batchLine("a.wav", {std::vector<std::uint8_t>{0, 255, 127}, "", ""}),
              "{\"file\": \"a.wav\", \"points\": \"AP9\\/\"}\n");
    // An empty vector is still a waveform, of no points; only nullopt marks a failure.
    EXPECT_EQ(batchLine("a.wav", {std::vector<std::uint8_t>{}, "", ""}),
              "{\"file\": \"a.wav\", \"points\": \"\"}\n");
    EXPECT_EQ(batchLine("b.wav",
                        {std::nullopt, "Failed to load audio track.", "No such file or directory"}),
              "{\"file\": \"b.wav\", \"error\": \"Failed to load audio track.\", \"reason\": \"No "
              "such file or directory\"}\n");
    // An empty error leaves its field out altogether. The slash of "Y/8=" stays bare here, unlike
    // one in "points".
    EXPECT_EQ(batchLine("c\xff", {std::nullopt, "", "not enough memory for 9 points"}),
              "{\"file\": {\"bytes\": \"Y/8=\"}, \"reason\": \"not enough memory for 9 "
              "points\"}\n");
}

// With --info a waveform's line tells what it was computed over; a failure's line has nothing to
// tell and stays as it is.
TEST(BatchLines, InfoFollowsTheWaveformOnly) {
    // The third number counts the values of both channels together, so the duration is 132300 / 2
    // / 44100 = 1.5, while "frames" shows the 132300 itself.
    const BatchResult stereo{std::vector<std::uint8_t>{0, 255}, "", "", {44100, 2, 132300}};
    EXPECT_EQ(batchLine("a.flac", stereo, InfoFields::included),
              "{\"file\": \"a.flac\", \"points\": \"AP8=\", \"sampleRate\": 44100, "
              "\"channels\": 2, \"frames\": 132300, \"duration\": 1.5}\n");
    EXPECT_EQ(batchLine("a.flac", stereo), "{\"file\": \"a.flac\", \"points\": \"AP8=\"}\n");
    EXPECT_EQ(batchLine("e.wav", {std::vector<std::uint8_t>{}, "", "", {8000, 1, 0}},
                        InfoFields::included),
              "{\"file\": \"e.wav\", \"points\": \"\", \"sampleRate\": 8000, \"channels\": 1, "
              "\"frames\": 0, \"duration\": 0}\n");
    EXPECT_EQ(batchLine("b.wav",
                        {std::nullopt, "Failed to load audio track.", "No such file or directory"},
                        InfoFields::included),
              "{\"file\": \"b.wav\", \"error\": \"Failed to load audio track.\", \"reason\": \"No "
              "such file or directory\"}\n");
}

// The duration is the frames per channel over the rate, in the shortest text that reads back as
// the same double.
TEST(BatchLines, DurationIsExactSeconds) {
    // The day-long case holds 132,710,400,000 values, more than 32 bits can count. A rate or a
    // channel count of zero gives "0" instead of a division by zero.
    const struct {
        TrackFacts track;
        const char* text;
    } cases[] = {
        {{44100, 2, 132300}, "1.5"},
        {{8000, 1, 1}, "0.000125"},
        {{8000, 1, 4}, "0.0005"},  // never "5e-04"
        {{2147483647, 1, 1}, "0.0000000004656612875245797"},
        {{3, 1, 1}, "0.3333333333333333"},
        {{44100, 2, 151552}, "1.7182766439909296"},
        {{192000, 8, std::int64_t{192000} * 8 * 3600 * 24}, "86400"},
        {{0, 2, 100}, "0"},  // a stream that states no rate
        {{8000, 0, 100}, "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(durationText(c.track), c.text)
            << c.track.sampleRate << " Hz, " << c.track.channels << " channels, "
            << c.track.valueCount << " values";
    }
}

TEST(BatchLines, ResultTakesTheExtractionsLineWithoutItsNewline) {
    const BatchResult failed =
        batchResult({std::nullopt, "no audio stream"}, "Failed to load audio track.\n");
    EXPECT_EQ(failed.bytes, std::nullopt);
    EXPECT_EQ(failed.error, "Failed to load audio track.");
    EXPECT_EQ(failed.reason, "no audio stream");
    // The track's facts have to survive the step from extraction to result, because the --info
    // fields are written from them.
    const BatchResult made = batchResult({std::vector<std::uint8_t>{7}, "", {8000, 1, 5}}, "");
    EXPECT_EQ(made.bytes, std::vector<std::uint8_t>{7});
    EXPECT_EQ(made.error, "");
    EXPECT_EQ(made.track, (TrackFacts{8000, 1, 5}));
}

}  // namespace
}  // namespace tenvik
