#include "tool/segmented_peaks.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "support/temp_tree.h"
#include "tool_test_files.h"

namespace tenvik {
namespace {

using tenviktest::fixturePath;

std::optional<CountedWaveform> segmented(const std::string& path, std::int64_t sampleCount,
                                         const SegmentSplit& split) {
    auto opened = AudioSource::open(path, Decoding::packetByPacket);
    return segmentedPeaks(std::get<AudioSource>(opened), sampleCount, split);
}

class SegmentedFixtures : public testing::TestWithParam<const char*> {};

// Parts that begin anywhere, several to a stretch or several stretches to a part, each decoded
// after the packets it draws on, give the envelope of FFmpeg's decode from the start: FLAC
// frames, MP3 at low rates, whose frames draw on several before them, and Vorbis blocks of three
// lengths.
TEST_P(SegmentedFixtures, EqualTheEnvelopeOfFfmpegsDecode) {
    if (access(tenviktest::ffmpeg, X_OK) != 0) {
        GTEST_SKIP() << "ffmpeg is not installed at " << tenviktest::ffmpeg;
    }
    const std::string path = fixturePath(GetParam());
    const auto values = tenviktest::ffmpegDecode(path);
    ASSERT_TRUE(values.has_value());
    for (const SegmentSplit split : {SegmentSplit{.fewestPackets = 1, .mostParts = 4},
                                     SegmentSplit{.fewestPackets = 2, .mostParts = 3},
                                     SegmentSplit{.fewestPackets = 1, .mostParts = 16}}) {
        for (const std::int64_t sampleCount : {1, 7, 100, 1024, 100'000}) {
            SCOPED_TRACE(std::string(GetParam()) + " in up to " + std::to_string(split.mostParts) +
                         " parts, " + std::to_string(sampleCount) + " points");
            const auto waveform = segmented(path, sampleCount, split);
            ASSERT_TRUE(waveform.has_value());
            EXPECT_EQ(waveform->bytes, tenviktest::referencePeaks(*values, sampleCount));
            EXPECT_EQ(waveform->valueCount, std::ssize(*values));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SegmentedFixtures,
                         testing::Values("peaks_tone.flac", "peaks_silence.flac",
                                         "peaks_stereo.flac", "mono24.flac", "stereo.flac",
                                         "peaks_tone.mp3", "peaks_impulse.mp3", "peaks_stereo.mp3",
                                         "peaks_tone.ogg", "peaks_impulse.ogg", "peaks_stereo.ogg",
                                         "vbr.mp3", "lowrate.mp3", "lame8k_clicks.mp3",
                                         "lame22k_sweep.mp3", "vorbis_clicks.ogg", "vorbis.ogg"),
                         [](const testing::TestParamInfo<const char*>& testCase) {
                             std::string name = testCase.param;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

// Tracks of other kinds, too short for two parts, or damaged are left to the whole decode.
TEST(SegmentedPeaks, LeavesOtherTracksToTheWholeDecode) {
    testsupport::TempTree tree;
    std::string vorbis = tenviktest::fixtureBytes("vorbis.ogg");
    vorbis[vorbis.size() / 2] = static_cast<char>(vorbis[vorbis.size() / 2] ^ 0x20);
    const struct {
        std::string path;
        SegmentSplit split;
    } cases[] = {
        {fixturePath("flac_frame_missing.flac"), {.fewestPackets = 1}},
        {fixturePath("flac_rate_changes.flac"), {.fewestPackets = 1}},
        {fixturePath("pcm_s16.wav"), {.fewestPackets = 1}},
        {fixturePath("opus.ogg"), {.fewestPackets = 1}},
        {fixturePath("vbr.mp3"), {.fewestPackets = 1000}},
        {fixturePath("vbr.mp3"), {.fewestPackets = 1, .mostParts = 1}},
        {tree.write("damaged.ogg", vorbis), {.fewestPackets = 3}},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(segmented(c.path, 64, c.split).has_value()) << c.path;
    }
}

// An MP3 cut in its last frame decodes whole, and so in parts, to what FFmpeg's decode gives.
TEST(SegmentedPeaks, CutMp3EqualsTheWholeDecode) {
    if (access(tenviktest::ffmpeg, X_OK) != 0) {
        GTEST_SKIP() << "ffmpeg is not installed at " << tenviktest::ffmpeg;
    }
    testsupport::TempTree tree;
    const std::string mp3 = tenviktest::fixtureBytes("vbr.mp3");
    const std::string cut = tree.write("cut.mp3", mp3.substr(0, mp3.size() - 300));
    const auto values = tenviktest::ffmpegDecode(cut);
    ASSERT_TRUE(values.has_value());
    const auto waveform = segmented(cut, 64, {.fewestPackets = 3});
    ASSERT_TRUE(waveform.has_value());
    EXPECT_EQ(waveform->bytes, tenviktest::referencePeaks(*values, 64));
}

}  // namespace
}  // namespace tenvik
