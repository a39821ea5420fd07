/*
 * Checks how FLAC frame headers are read and how a file is walked frame by frame. The header tests
 * spell out bytes by hand, close them with a CRC-8 computed here, and compare the fields read, or
 * the refusal, with what the format says. One set of parameters, 44.1 kHz stereo at 16 bits,
 * stands for the stream the headers must agree with. The scan tests take fixture files and expect
 * frames that join without a gap up to the file's end, or no result where they do not form one
 * stream.
 */
#include "tool/flac_frames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tool_test_files.h"

namespace tenvik {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The header's bytes followed by their CRC-8 (polynomial 0x07).
Bytes withCrc8(Bytes header) {
    // The remainder starts at 0 and the top bit leaves first. For the single byte 0x01, seven
    // shifts give 0x80; the eighth drops that bit and XORs in 0x07, so the CRC is 0x07.
    std::uint8_t crc = 0;
    for (const std::uint8_t byte : header) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<std::uint8_t>((crc & 0x80) != 0 ? (crc << 1) ^ 0x07 : crc << 1);
        }
    }
    // Appended only after the loop, since the CRC covers the bytes before it and not itself.
    header.push_back(crc);
    return header;
}

constexpr FlacStreamInfo stereo16At44k{.sampleRate = 44100, .channels = 2, .bitsPerSample = 16};

struct HeaderCase {
    std::string name;
    Bytes bytes;
    // Empty for bytes that must be refused. Otherwise `size` includes the CRC byte: five bytes
    // given to withCrc8 make a size of 6.
    std::optional<FlacFrameHeader> expected;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in messages
// instead of the object's raw bytes.
void PrintTo(const HeaderCase& c, std::ostream* out) {
    *out << c.name;
}

class FlacFrameHeaders : public testing::TestWithParam<HeaderCase> {};

TEST_P(FlacFrameHeaders, ParseAsTheFormatDefines) {
    const auto header = parseFlacFrameHeader(GetParam().bytes, stereo16At44k);
    // Stops here on a mismatch, so that `expected` is dereferenced below only when it holds a
    // header.
    ASSERT_EQ(header.has_value(), GetParam().expected.has_value());
    if (header) {
        EXPECT_EQ(header->size, GetParam().expected->size);
        EXPECT_EQ(header->variableBlockSize, GetParam().expected->variableBlockSize);
        EXPECT_EQ(header->number, GetParam().expected->number);
        EXPECT_EQ(header->blockSize, GetParam().expected->blockSize);
    }
}

// Flips the lowest bit of the last byte, which is the CRC when the bytes come from withCrc8, so
// the mismatch is the sole reason to refuse them. The bytes must not be empty.
Bytes withWrongCrc(Bytes bytes) {
    bytes.back() ^= 1;
    return bytes;
}

// Block sizes written after the number are stored less one: 0x11FF is 4607 and means 4608, 0xBF is
// 191 and means 192. The refused cases carry a right CRC, apart from WrongCrc and CutShort, so the
// field they name must be what rejects them. CutShort announces a 16-bit block size but ends after
// its first byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlacFrameHeaders,
    testing::Values(
        // Block size code 12 (4096), rate and depth from STREAMINFO, left/side stereo, frame 5.
        HeaderCase{"Fixed", withCrc8({0xFF, 0xF8, 0xC0, 0x98, 0x05}),
                   FlacFrameHeader{.size = 6, .number = 5, .blockSize = 4096}},
        // Block size in 16 bits after the number (4608), 44.1 kHz and 16 bits coded.
        HeaderCase{"SixteenBitBlockSize", withCrc8({0xFF, 0xF8, 0x79, 0x18, 0x01, 0x11, 0xFF}),
                   FlacFrameHeader{.size = 8, .number = 1, .blockSize = 4608}},
        // Variable block size: the number is the first sample, here 4096 coded in two bytes;
        // 8-bit block size (192), rate in 16 bits of Hz.
        HeaderCase{"VariableWithCodedRate",
                   withCrc8({0xFF, 0xF9, 0x6D, 0x10, 0xE1, 0x80, 0x80, 0xBF, 0xAC, 0x44}),
                   FlacFrameHeader{
                       .size = 11, .variableBlockSize = true, .number = 4096, .blockSize = 192}},
        // 0xFE begins a 7-byte number: 36 bits.
        HeaderCase{"LongestNumber",
                   withCrc8({0xFF, 0xF9, 0xC0, 0x10, 0xFE, 0x81, 0x80, 0x80, 0x80, 0x80, 0x80}),
                   FlacFrameHeader{.size = 12,
                                   .variableBlockSize = true,
                                   .number = std::int64_t{1} << 30,
                                   .blockSize = 4096}},
        HeaderCase{"WrongCrc", withWrongCrc(withCrc8({0xFF, 0xF8, 0xC0, 0x98, 0x05})), {}},
        HeaderCase{"ReservedBitAfterSync", withCrc8({0xFF, 0xFA, 0xC0, 0x98, 0x05}), {}},
        HeaderCase{"ReservedBlockSize", withCrc8({0xFF, 0xF8, 0x00, 0x98, 0x05}), {}},
        HeaderCase{"ReservedDepth", withCrc8({0xFF, 0xF8, 0xC0, 0x96, 0x05}), {}},
        HeaderCase{"OtherChannelCount", withCrc8({0xFF, 0xF8, 0xC0, 0x08, 0x05}), {}},
        HeaderCase{"OtherRate", withCrc8({0xFF, 0xF8, 0xCA, 0x98, 0x05}), {}},
        HeaderCase{"ContinuationByteAsNumber", withCrc8({0xFF, 0xF8, 0xC0, 0x98, 0x85}), {}},
        HeaderCase{"CutShort", {0xFF, 0xF8, 0x79, 0x18, 0x01, 0x11}, {}}),
    [](const testing::TestParamInfo<HeaderCase>& testCase) { return testCase.param.name; });

// A header naming other stream parameters is still read, and found not to agree.
TEST(FlacFrameHeaderParameters, OtherParametersAreReadButDoNotAgree) {
    const struct {
        const char* name;
        Bytes bytes;
        FlacFrameHeader expected;
    } cases[] = {
        {"AsInStreamInfo",
         withCrc8({0xFF, 0xF8, 0xC0, 0x98, 0x05}),
         {.sampleRate = 44100, .channels = 2, .bitsPerSample = 16}},
        {"OtherRate",
         withCrc8({0xFF, 0xF8, 0xCA, 0x98, 0x05}),
         {.sampleRate = 48000, .channels = 2, .bitsPerSample = 16}},
        {"OtherChannelCount",
         withCrc8({0xFF, 0xF8, 0xC0, 0x08, 0x05}),
         {.sampleRate = 44100, .channels = 1, .bitsPerSample = 16}},
        {"OtherDepth",
         withCrc8({0xFF, 0xF8, 0xC0, 0x9C, 0x05}),
         {.sampleRate = 44100, .channels = 2, .bitsPerSample = 24}},
    };
    // The four headers differ from the first in one byte each: 0xCA codes 48 kHz, channel code 0
    // in 0x08 is mono, and 0x9C codes 24 bits. Code 9 in the others is left/side, which is still
    // two channels.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto header = readFlacFrameHeader(c.bytes, stereo16At44k);
        ASSERT_TRUE(header.has_value());
        EXPECT_EQ(header->sampleRate, c.expected.sampleRate);
        EXPECT_EQ(header->channels, c.expected.channels);
        EXPECT_EQ(header->bitsPerSample, c.expected.bitsPerSample);
        const bool agrees = c.expected.sampleRate == 44100 && c.expected.channels == 2 &&
                            c.expected.bitsPerSample == 16;
        EXPECT_EQ(agreesWithStreamInfo(*header, stereo16At44k), agrees);
        // Ties the two entry points together: parsing gives a header exactly where reading gives
        // one that agrees with the stream.
        EXPECT_EQ(parseFlacFrameHeader(c.bytes, stereo16At44k).has_value(), agrees);
    }
}

// Accepts whatever first sample and sample count it is given, so `wanted` lists the whole file's
// frames.
const FlacFrameFilter everyFrame = [](std::int64_t, std::int64_t) { return true; };

TEST(FlacFrameScan, ChecksEveryFrameToTheEndOfTheFile) {
    for (const char* name : {"stereo.flac", "mono24.flac"}) {
        const auto path = tenviktest::fixturePath(name);
        const auto scan = scanFlacFrames(path, everyFrame);
        ASSERT_TRUE(scan.has_value()) << name;
        const auto channels = static_cast<std::size_t>(scan->info.channels);
        // `totalSamples` counts per channel while the reference holds the values of all channels,
        // hence the product.
        EXPECT_EQ(static_cast<std::size_t>(scan->totalSamples) * channels,
                  tenviktest::fixtureReference(name).size())
            << name;
        // Must hold before front() and back() are used, which are undefined on an empty vector.
        ASSERT_FALSE(scan->wanted.empty()) << name;
        EXPECT_EQ(scan->wanted.front().firstSample, 0) << name;
        EXPECT_EQ(scan->wanted.back().end, std::filesystem::file_size(path)) << name;
        // Each frame must begin at the byte and at the sample where the one before it ended; with
        // the first sample 0 and the last end at the file's size, no audio is skipped or counted
        // twice. The loop starts at 1 because it looks back one frame.
        for (std::size_t i = 1; i < scan->wanted.size(); ++i) {
            const FlacFrame& before = scan->wanted[i - 1];
            EXPECT_EQ(scan->wanted[i].offset, before.end) << name << " frame " << i;
            EXPECT_EQ(scan->wanted[i].firstSample, before.firstSample + before.blockSize)
                << name << " frame " << i;
        }
    }
}

TEST(FlacFrameScan, KeepsOnlyTheWantedFrames) {
    const auto scan = scanFlacFrames(tenviktest::fixturePath("stereo.flac"),
                                     [](std::int64_t first, std::int64_t count) {
                                         // The range is half open: a frame of 4096 samples from
                                         // 16384 ends before 20480 and holds 20000. As frames do
                                         // not overlap, exactly one can match.
                                         return first <= 20000 && 20000 < first + count;
                                     });
    ASSERT_TRUE(scan.has_value());
    ASSERT_EQ(scan->wanted.size(), 1u);
    EXPECT_LE(scan->wanted[0].firstSample, 20000);
    EXPECT_GT(scan->wanted[0].firstSample + scan->wanted[0].blockSize, 20000);
    // The total covers the frames the filter turned down as well, not just the one kept.
    EXPECT_EQ(scan->totalSamples, 66150);
}

TEST(FlacFrameScan, StreamInfoIsRead) {
    const auto info = readFlacStreamInfo(tenviktest::fixturePath("mono24.flac"));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->sampleRate, 96000);
    EXPECT_EQ(info->channels, 1);
    EXPECT_EQ(info->bitsPerSample, 24);
    EXPECT_EQ(info->statedSamples, 57600);
    EXPECT_GT(info->maxBlockSize, 0);
}

// Each frame's CRC-16 is right, but the frames do not form one stream: the scan gives up
// rather than take a frame and all after it for one long frame.
TEST(FlacFrameScan, FramesThatDoNotContinueTheStreamEndIt) {
    // The files lack a frame, repeat one, or change rate, depth or channel count midway. The
    // result is then empty as a whole, not a list of the frames up to the break.
    for (const char* name :
         {"flac_frame_missing.flac", "flac_frame_twice.flac", "flac_rate_changes.flac",
          "flac_depth_changes.flac", "flac_channels_change.flac", "flac_long_frame_missing.flac"}) {
        EXPECT_EQ(scanFlacFrames(tenviktest::fixturePath(name), everyFrame), std::nullopt) << name;
    }
}

TEST(FlacFrameScan, OtherFilesHaveNone) {
    for (const char* name : {"pcm_s16.wav", "two_tracks.mka", "vbr.mp3"}) {
        EXPECT_EQ(scanFlacFrames(tenviktest::fixturePath(name), everyFrame), std::nullopt) << name;
        EXPECT_EQ(readFlacStreamInfo(tenviktest::fixturePath(name)), std::nullopt) << name;
    }
    // A path that cannot be opened gives the same empty result as a file of another format.
    EXPECT_EQ(scanFlacFrames("/nonexistent/x.flac", everyFrame), std::nullopt);
}

}  // namespace
}  // namespace tenvik
