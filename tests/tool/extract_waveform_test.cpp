/*
 * Checks that extractWaveform, given a path and a point count, returns the same bytes as
 * reduceWaveform over the whole list of decoded values, and that a read which fails returns none.
 * The expected values come from reference decodes of fixture files or from floats generated in the
 * test and wrapped in a WAV file under a temporary tree. The length a file states is compared with
 * its real count, because files that state it wrongly must still give the exact result. The later
 * cases feed in paths that cannot be opened or decoded and pin down both the printed message and
 * the reason kept in the Extraction.
 */
#include "tool/extract_waveform.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "program_runner.h"
#include "support/temp_tree.h"
#include "tool/audio_source.h"
#include "tool/waveform_json.h"
#include "tool_test_files.h"

namespace tenvik {

// googletest finds this by argument-dependent lookup when a comparison of TrackFacts fails, so it
// stands outside the unnamed namespace below, where that lookup would not see it.
void PrintTo(const TrackFacts& track, std::ostream* out) {
    *out << track.sampleRate << " Hz, " << track.channels << " channels, " << track.valueCount
         << " values";
}

namespace {

using tenviktest::fixturePath;
using tenviktest::fixtureReference;

// For files that open: std::get throws std::bad_variant_access if open returned its other
// alternative. An empty result means that the source gave no estimate.
std::optional<ValueCountEstimate> statedCount(const std::string& path) {
    auto opened = AudioSource::open(path);
    return std::get<AudioSource>(opened).expectedValueCount();
}

// Both ends count as inside: expected 100 with tolerance 5 accepts 95 to 105. The count is made
// signed first, so that it is not compared as an unsigned number with a lower bound that may be
// negative.
bool withinEstimate(std::size_t count, const ValueCountEstimate& estimate) {
    const auto n = static_cast<std::int64_t>(count);
    return n >= estimate.expected - estimate.tolerance &&
           n <= estimate.expected + estimate.tolerance;
}

// The waveform of `path` for several point counts, each compared with the whole-track reduction,
// and what it was computed over: the stream's format and every value.
void expectStreamingEqualsWholeTrack(const std::string& path, const std::vector<float>& values) {
    // Opened apart from the extraction below, to learn the sample rate and channels that the
    // extraction has to report.
    auto opened = AudioSource::open(path);
    const auto& source = std::get<AudioSource>(opened);
    const TrackFacts track{.sampleRate = source.sampleRate(),
                           .channels = source.channels(),
                           .valueCount = std::ssize(values)};
    // The counts run from one point for the whole track to a million, which is more than a short
    // track has values; there the result holds one byte per value.
    for (const std::int64_t sampleCount : {1, 7, 1024, 5000, 1'000'000}) {
        std::ostringstream messages;
        const Extraction extraction = extractWaveform(path, sampleCount, messages);
        EXPECT_EQ(extraction.bytes, reduceWaveform(values, sampleCount))
            << path << " with " << sampleCount << " points";
        EXPECT_EQ(extraction.track, track) << path << " with " << sampleCount << " points";
        // A successful extraction prints nothing, also when the stated length proved wrong. The
        // stream is new for each count, so a stray message is tied to the count that caused it.
        EXPECT_EQ(messages.str(), "");
    }
}

// A name added here runs in both parameterized tests and in the check of stated durations. It
// therefore needs a reference decode, and a stated length close to the real one unless that check
// skips it.
const char* const decodableFixtures[] = {
    "pcm_u8.wav",       "pcm_s16.wav",    "pcm_s24.wav",     "pcm_f32.wav", "stereo.flac",
    "mono24.flac",      "vbr.mp3",        "aac.m4a",         "vorbis.ogg",  "opus.ogg",
    "silence.wav",      "aiff_s16.aiff",  "caf_s24.caf",     "w64_s16.w64", "au_mulaw.au",
    "mka_s16.mka",      "two_tracks.mka", "video_first.mkv", "no_xing.mp3", "lowrate.mp3",
    "vorbis_clicks.ogg"};

// The parameterized tests run as Fixtures/TenvikDecoding, a suite apart from the plain TEST cases
// named TenvikDecoding, so a filter on TenvikDecoding.* selects just the plain ones.
class TenvikDecoding : public testing::TestWithParam<const char*> {};

TEST_P(TenvikDecoding, ValuesEqualFfmpegCommandLineBitForBit) {
    const auto values = tenviktest::decodedValues(fixturePath(GetParam()));
    ASSERT_TRUE(values.has_value());
    const auto reference = fixtureReference(GetParam());
    ASSERT_EQ(values->size(), reference.size());
    // Comparing bytes tells 0.0 from -0.0, which == on floats would not. The sizes must be
    // asserted equal first, since this reads reference.size() floats from both buffers.
    EXPECT_EQ(std::memcmp(values->data(), reference.data(), reference.size() * sizeof(float)), 0);
}

TEST_P(TenvikDecoding, WaveformEqualsTheWholeTrackReduction) {
    expectStreamingEqualsWholeTrack(fixturePath(GetParam()), fixtureReference(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, TenvikDecoding, testing::ValuesIn(decodableFixtures),
                         [](const testing::TestParamInfo<const char*>& testCase) {
                             std::string name = testCase.param;
                             // googletest allows letters, digits and underscores in a parameter
                             // name, so pcm_u8.wav becomes pcm_u8_wav. Two fixtures that differ
                             // just in a dot and an underscore would collide.
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

TEST(TenvikDecoding, StatedDurationsPredictTheDecodedCount) {
    for (const char* name : decodableFixtures) {
        // This file's estimate is meant to miss, which the next test checks. The std::string makes
        // == compare text instead of pointers.
        if (std::string(name) == "no_xing.mp3") {
            continue;
        }
        const auto estimate = statedCount(fixturePath(name));
        ASSERT_TRUE(estimate.has_value()) << name;
        EXPECT_TRUE(withinEstimate(fixtureReference(name).size(), *estimate))
            << name << ": expected " << estimate->expected << " values";
    }
}

// Confirms that the fixture still does its job: an estimate exists but lies outside its own
// tolerance, so the waveform test above covers an MP3 whose length is misjudged.
TEST(TenvikDecoding, MissingXingHeaderMisstatesTheLength) {
    const auto estimate = statedCount(fixturePath("no_xing.mp3"));
    ASSERT_TRUE(estimate.has_value());
    EXPECT_FALSE(withinEstimate(fixtureReference("no_xing.mp3").size(), *estimate));
}

// A peak of zero leaves nothing to scale by, and the bytes must still come out as 0. Getting 1024
// of them needs a fixture with at least 1024 values.
TEST(TenvikDecoding, SilenceGivesZeroBytes) {
    EXPECT_EQ(extractWaveform(fixturePath("silence.wav"), 1024, std::cout).bytes,
              std::vector<std::uint8_t>(1024, 0));
}

TEST(TenvikDecoding, WavValuesReachTheReductionUnchanged) {
    testsupport::TempTree tree;
    const std::vector<float> values{0.0f, 0.5f, 1.0f, -0.25f};
    const auto path = tree.write("a.wav", tenviktest::floatWav(values));
    // Four values are fewer than 1024 points, so each gives one byte: its magnitude times 255,
    // rounded down. 0.5 gives 127.5 and so 127; -0.25 gives 63.75 and so 63.
    EXPECT_EQ(extractWaveform(path, 1024, std::cout).bytes,
              (std::vector<std::uint8_t>{0, 127, 255, 63}));
}

TEST(TenvikDecoding, FewerValuesThanPointsGiveOneBytePerValue) {
    testsupport::TempTree tree;
    const auto values = tenviktest::randomValues(3000, 5);
    const auto bytes =
        extractWaveform(tree.write("n.wav", tenviktest::floatWav(values)), 5000).bytes;
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->size(), 3000u);
    const std::string json = waveformJson(*bytes);
    // 3000 bytes in base64 are 3000 / 3 * 4 = 4000 characters, and the two quotes make 4002.
    // Backslashes are left out because their number depends on the random bytes. As 3000 divides
    // by three, there is no = padding.
    EXPECT_EQ(json.size() - std::count(json.begin(), json.end(), '\\'), 4002u);
    EXPECT_EQ(json.find('='), std::string::npos);
}

// More points than a pass keeps as floats: one pass finds the peak, another writes the bytes
// (after a pass to learn the length, when the file misstates it).
TEST(TenvikDecoding, MorePointsThanAPassKeepsEqualTheWholeTrackReduction) {
    testsupport::TempTree tree;
    // 4.4 million points lie just below this count, so values still have to be merged; 10^12
    // points lie far above it, and a buffer sized by the request would need terabytes.
    const auto values = tenviktest::randomValues(4'500'000, 6);
    const auto dataSize = static_cast<std::uint32_t>(values.size() * sizeof(float));
    // Without a stated size the header is left to floatWav; the other round claims 36,000,000
    // bytes where 18,000,000 follow, which forces the extra pass.
    for (const std::optional<std::uint32_t> stated :
         {std::optional<std::uint32_t>(), std::optional(2 * dataSize)}) {
        const auto path = tree.write("many.wav", tenviktest::floatWav(values, 1, stated));
        std::ostringstream messages;
        for (const std::int64_t sampleCount :
             {std::int64_t{4'400'000}, std::int64_t{1'000'000'000'000}}) {
            const Extraction extraction = extractWaveform(path, sampleCount, messages);
            EXPECT_EQ(extraction.bytes, reduceWaveform(values, sampleCount))
                << "stated " << stated.value_or(dataSize) << " bytes, " << sampleCount << " points";
            EXPECT_EQ(extraction.track, (TrackFacts{8000, 1, std::ssize(values)}));
        }
        EXPECT_EQ(messages.str(), "");
    }
}

// A WAV file whose format chunk says 16-bit PCM but whose data is DTS (as DTS music discs are
// copied): FFmpeg's demuxer finds the DTS only by probing the first packets, more than the first
// one, and decodes it; so does Tenvik, the probing left as FFmpeg does it.
TEST(TenvikDecoding, DtsLabelledAsPcmIsDecodedAsDts) {
    if (access(tenviktest::ffmpeg, X_OK) != 0) {
        GTEST_SKIP() << "ffmpeg is not installed at " << tenviktest::ffmpeg;
    }
    testsupport::TempTree tree;
    const std::string dts = tree.path("tone.dts");
    // The options -strict -2 admit FFmpeg's experimental DTS encoder. 1411k is about 44100 * 16 *
    // 2 = 1,411,200 bits per second, the rate of the PCM that the WAV header below declares.
    const auto made = tenviktest::runProgram(
        tenviktest::ffmpeg,
        {"-nostdin", "-v", "error", "-i", fixturePath("pcm_s16.wav"), "-ac", "2", "-c:a", "dca",
         "-strict", "-2", "-b:a", "1411k", "-f", "dts", dts},
        tree.path(), tree.mkdir("made"));
    if (made.exitStatus != 0) {
        GTEST_SKIP() << "this ffmpeg cannot encode DTS: " << made.err;
    }
    std::ifstream in(dts, std::ios::binary);
    std::ostringstream data;
    data << in.rdbuf();
    const std::string path = tree.write(
        "dts.wav",
        tenviktest::wavFile(
            {.formatTag = 1, .channels = 2, .sampleRate = 44100, .bitsPerSample = 16}, data.str()));
    // The reference is decoded from the WAV file, not from tone.dts, so that ffmpeg has to find
    // the DTS by probing too.
    const auto reference = tenviktest::ffmpegDecode(path);
    ASSERT_TRUE(reference.has_value());
    for (const std::int64_t sampleCount : {7, 1024}) {
        EXPECT_EQ(extractWaveform(path, sampleCount, std::cout).bytes,
                  reduceWaveform(*reference, sampleCount))
            << sampleCount << " points";
    }
}

// An empty vector says that the read finished and found nothing, while nullopt stands for a
// failure. The FLAC and WavPack cases of TenvikFailure also decode to no values, but there it
// counts as a failure and prints a message.
TEST(TenvikDecoding, CompletedReadWithoutValuesIsEmptyNotAbsent) {
    testsupport::TempTree tree;
    std::ostringstream messages;
    const auto bytes =
        extractWaveform(tree.write("empty.wav", tenviktest::floatWav({})), 1024, messages).bytes;
    ASSERT_TRUE(bytes.has_value());
    EXPECT_TRUE(bytes->empty());
    EXPECT_EQ(messages.str(), "");
}

// The name becomes part of the test's name, so it has to be unique and made of letters, digits and
// underscores.
struct WrongLengthCase {
    std::string name;
    std::uint64_t statedSamplesPerChannel;  // stereo.flac holds 66150
};

void PrintTo(const WrongLengthCase& c, std::ostream* out) {
    *out << c.name;
}

class TenvikWrongLength : public testing::TestWithParam<WrongLengthCase> {};

TEST_P(TenvikWrongLength, SecondPassGivesTheWholeTrackReduction) {
    testsupport::TempTree tree;
    const auto path = tree.write(
        "x.flac", tenviktest::withStatedFlacLength(tenviktest::fixtureBytes("stereo.flac"),
                                                   GetParam().statedSamplesPerChannel));
    const auto values = fixtureReference("stereo.flac");
    // Shows that the altered header changes the stated length alone: the decoded values still
    // equal the fixture's reference, which may then serve for the comparison below.
    ASSERT_EQ(tenviktest::decodedValues(path), values);
    const auto estimate = statedCount(path);
    // Holds both when there is no estimate and when there is one outside its tolerance, so a
    // stated length of 0 fits the same check as 132300 or 33075.
    EXPECT_FALSE(estimate && withinEstimate(values.size(), *estimate));
    expectStreamingEqualsWholeTrack(path, values);
}

INSTANTIATE_TEST_SUITE_P(Cases, TenvikWrongLength,
                         testing::Values(WrongLengthCase{"StatedTwiceTooLong", 2 * 66150},
                                         WrongLengthCase{"StatedHalfTheLength", 66150 / 2},
                                         WrongLengthCase{"StatedAsUnknown", 0}),
                         [](const testing::TestParamInfo<WrongLengthCase>& testCase) {
                             return testCase.param.name;
                         });

// The path is made by a function because the temporary tree exists only while the test runs, not
// when the cases are listed. The message is the whole expected output with its newline, so a
// second printed line would fail the test.
struct FailureCase {
    std::string name;
    std::function<std::string(testsupport::TempTree&)> makePath;
    std::string message;
    std::string failure;  // why, for a person
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

class TenvikFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(TenvikFailure, PrintsOneMessageAndGivesNoResult) {
    testsupport::TempTree tree;
    std::ostringstream messages;
    const Extraction extraction = extractWaveform(GetParam().makePath(tree), 1024, messages);
    EXPECT_EQ(extraction.bytes, std::nullopt);
    EXPECT_EQ(messages.str(), GetParam().message);
    EXPECT_EQ(extraction.failure, GetParam().failure);
    // A failed extraction reports no format or count, even if the file was opened before decoding
    // failed.
    EXPECT_EQ(extraction.track, TrackFacts{});
}

const std::string noTrack = "Failed to load audio track.\n";

// A FLAC file behind an ID3v2 tag that claims the largest size its header can state (256 MiB):
// the demuxer skips past the end and never sees STREAMINFO or a frame.
std::string flacBehindOversizedTag() {
    // The length 10 is needed because the literal contains zero bytes, at which the string would
    // otherwise end. The last four bytes carry seven bits each, so the size is 2^28 - 1 =
    // 268,435,455.
    return std::string("ID3\x03\x00\x00\x7f\x7f\x7f\x7f", 10) +
           tenviktest::fixtureBytes("stereo.flac");
}

// The WavPack fixture's blocks with the final-block flag cleared in each, and without the tag
// after them: the blocks of the first frame run on to the end of the file, so no frame is ever
// complete.
std::string wavPackWithoutFinalBlocks() {
    std::string wv = tenviktest::fixtureBytes("wavpack.wv");
    // Each block: "wvpk", its size less 8 (little-endian), ..., its flags at byte 24.
    constexpr std::uint8_t finalBlockFlag = 0x10;  // bit 12 of the flags: in their second byte
    // Going through uint8_t keeps a byte of 0x80 or more from being sign-extended, which would
    // spoil the size put together below.
    const auto byteAt = [&wv](std::size_t i) { return std::uint32_t{std::uint8_t(wv.at(i))}; };
    std::size_t blocks = 0;
    std::size_t at = 0;
    // Stops where fewer than 32 bytes, the length of a block header, remain or where the next
    // bytes are not a block, such as the tag; at is then the end of the last block.
    for (; at + 32 <= wv.size() && wv.compare(at, 4, "wvpk") == 0; ++blocks) {
        wv.at(at + 25) = static_cast<char>(byteAt(at + 25) & ~std::uint32_t{finalBlockFlag});
        // The stored size leaves out the block's first 8 bytes, so they are added to reach the
        // next block: a stored 24 moves on by 32.
        at += 8 +
              (byteAt(at + 4) | byteAt(at + 5) << 8 | byteAt(at + 6) << 16 | byteAt(at + 7) << 24);
    }
    // With a single block there would be no following ones for the first frame to run on into.
    EXPECT_GT(blocks, 1u);
    // If the last block states a size beyond the end of the file, at lies past it, and resizing to
    // at would append zero bytes.
    wv.resize(std::min(at, wv.size()));
    return wv;
}

const std::string noValuesRead = "Failed to read audio data: 3\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, TenvikFailure,
    testing::Values(
        FailureCase{"TextFile", [](auto& tree) { return tree.write("notes.txt", "hello\n"); },
                    noTrack, "Invalid data found when processing input"},
        FailureCase{"Folder", [](auto& tree) { return tree.mkdir("folder.wav"); }, noTrack,
                    "Is a directory"},
        FailureCase{"MissingFile", [](auto& tree) { return tree.path("missing.wav"); }, noTrack,
                    "No such file or directory"},
        // Opening a FIFO would wait for a writer forever.
        FailureCase{"Fifo",
                    [](auto& tree) {
                        const std::string fifo = tree.path("pipe.wav");
                        // An ASSERT macro returns without a value and would not compile in a
                        // lambda that returns the path.
                        EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
                        return fifo;
                    },
                    noTrack, "a FIFO, not a regular file"},
        FailureCase{"CharacterDevice", [](auto&) { return std::string("/dev/zero"); }, noTrack,
                    "a character device, not a regular file"},
        FailureCase{"EmptyFile", [](auto& tree) { return tree.write("empty.mp3", ""); }, noTrack,
                    "empty file"},
        FailureCase{"VideoOnly", [](auto&) { return fixturePath("video_only.mkv"); }, noTrack,
                    "no audio stream"},
        FailureCase{"UnknownCodec",
                    [](auto& tree) {
                        // The WAV container is readable and holds an audio track, so opening gets
                        // past the noTrack stage and fails at the search for a decoder, with a
                        // message of its own.
                        return tree.write("odd.wav", tenviktest::wavFile({0x7777, 1, 8000, 16},
                                                                         std::string(800, 'x')));
                    },
                    "Error creating AVAssetReader: Decoder not found\n",
                    "no usable decoder: Decoder not found"},
        FailureCase{"CutOffData", [](auto&) { return fixturePath("truncated.m4a"); }, noValuesRead,
                    "decoding failed: Invalid data found when processing input"},
        FailureCase{"FlacBehindOversizedTag",
                    [](auto& tree) { return tree.write("tagged.flac", flacBehindOversizedTag()); },
                    noValuesRead, "decoding failed: the track decoded to no values"},
        FailureCase{
            "WavPackWithoutFinalBlocks",
            [](auto& tree) { return tree.write("endless.wv", wavPackWithoutFinalBlocks()); },
            noValuesRead, "decoding failed: the track decoded to no values"}),
    [](const testing::TestParamInfo<FailureCase>& testCase) { return testCase.param.name; });

TEST(TenvikFailure, NoPointsAskedForReadsNothing) {
    testsupport::TempTree tree;
    std::ostringstream messages;
    // The path does not exist, yet there is neither a message nor a reason: a count of zero ends
    // the call before a missing file can be reported. The negative count below gives the same with
    // a file that does decode.
    const Extraction none = extractWaveform(tree.path("missing.wav"), 0, messages);
    EXPECT_EQ(none.bytes, std::nullopt);
    EXPECT_EQ(none.failure, "");
    EXPECT_EQ(extractWaveform(fixturePath("pcm_s16.wav"), -5, messages).bytes, std::nullopt);
    EXPECT_EQ(messages.str(), "");
}

}  // namespace
}  // namespace tenvik
