#include "tool/peak_extraction.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "program_runner.h"
#include "support/temp_tree.h"
#include "tool/audio_source.h"
#include "tool/waveform_json.h"
#include "tool_test_files.h"

namespace tenvik {
namespace {

using Bytes = std::vector<std::uint8_t>;
using tenviktest::fixturePath;

using tenviktest::ffmpeg;
using tenviktest::ffmpegDecode;
using tenviktest::referencePeaks;

// From one point to more points than values.
constexpr std::int64_t pointCounts[] = {1, 7, 100, 1024, 100'000};

// extractPeaks of `path` against the envelope of FFmpeg's decoding, at every point count.
void expectEqualsReference(const std::string& path) {
    if (access(ffmpeg, X_OK) != 0) {
        GTEST_SKIP() << "ffmpeg is not installed at " << ffmpeg;
    }
    const auto values = ffmpegDecode(path);
    ASSERT_TRUE(values.has_value()) << path;
    for (const std::int64_t sampleCount : pointCounts) {
        std::ostringstream messages;
        const Extraction peaks = extractPeaks(path, sampleCount, messages);
        EXPECT_EQ(peaks.bytes, referencePeaks(*values, sampleCount))
            << path << " at " << sampleCount << " points: " << peaks.failure;
        EXPECT_EQ(messages.str(), "");
    }
}

class PeakFixtures : public testing::TestWithParam<const char*> {};

TEST_P(PeakFixtures, EqualTheEnvelopeOfFfmpegsDecode) {
    expectEqualsReference(fixturePath(GetParam()));
}

// A tone, silence, one impulse and a stereo pair of unlike channels in each format; PCM in the
// other containers and encodings; and files whose length is not what they state (an MP3 without
// its Xing header, a FLAC whose STREAMINFO has no length, below).
INSTANTIATE_TEST_SUITE_P(
    Fixtures, PeakFixtures,
    testing::Values("peaks_tone_s16.wav", "peaks_tone_s24.wav", "peaks_tone_f32.wav",
                    "peaks_tone.flac", "peaks_tone.mp3", "peaks_tone.ogg", "peaks_silence_s16.wav",
                    "peaks_silence_s24.wav", "peaks_silence_f32.wav", "peaks_silence.flac",
                    "peaks_silence.mp3", "peaks_silence.ogg", "peaks_impulse_s16.wav",
                    "peaks_impulse_s24.wav", "peaks_impulse_f32.wav", "peaks_impulse.flac",
                    "peaks_impulse.mp3", "peaks_impulse.ogg", "peaks_stereo_s16.wav",
                    "peaks_stereo_s24.wav", "peaks_stereo_f32.wav", "peaks_stereo.flac",
                    "peaks_stereo.mp3", "peaks_stereo.ogg", "pcm_u8.wav", "aiff_s16.aiff",
                    "caf_s24.caf", "w64_s16.w64", "au_mulaw.au", "mono24.flac", "aac.m4a",
                    "opus.ogg", "mka_s16.mka", "no_xing.mp3", "vorbis_clicks.ogg"),
    [](const testing::TestParamInfo<const char*>& testCase) {
        std::string name = testCase.param;
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
        return name;
    });

template <typename Sample>
std::string samplesOf(const std::vector<Sample>& values) {
    std::string data(values.size() * sizeof(Sample), '\0');
    std::memcpy(data.data(), values.data(), data.size());
    return data;
}

// The extremes of each integer encoding (-32768, the lowest 24-bit and 32-bit values, 0 in 8
// bits) and values that are not finite, read from the file as they are, against FFmpeg's decode.
TEST(PeakExtremes, RawSamplesEqualTheDecodersFloats) {
    testsupport::TempTree tree;
    std::vector<std::int16_t> s16(3000, 1200);
    s16[100] = -32768;
    s16[1700] = 32767;
    s16[2999] = -32768;
    std::string s24;
    for (int i = 0; i < 2000; ++i) {
        const std::int32_t value = i == 5 ? -8388608 : i == 1500 ? 8388607 : (i * 4099) % 700000;
        s24.push_back(static_cast<char>(value & 0xFF));
        s24.push_back(static_cast<char>((value >> 8) & 0xFF));
        s24.push_back(static_cast<char>((value >> 16) & 0xFF));
    }
    std::vector<std::int32_t> s32(2000, -77777);
    s32[3] = std::numeric_limits<std::int32_t>::min();
    s32[1999] = std::numeric_limits<std::int32_t>::max();
    std::string u8(2500, static_cast<char>(140));
    u8[7] = 0;
    u8[2000] = static_cast<char>(255);
    std::vector<float> floats = tenviktest::randomValues(2400, 5);
    floats[9] = std::numeric_limits<float>::infinity();
    floats[10] = -std::numeric_limits<float>::quiet_NaN();
    floats[1200] = -std::numeric_limits<float>::infinity();
    const std::string files[] = {
        tree.write("s16.wav",
                   tenviktest::wavFile({.formatTag = 1, .channels = 2, .bitsPerSample = 16},
                                       samplesOf(s16))),
        tree.write("s24.wav", tenviktest::wavFile({.formatTag = 1, .bitsPerSample = 24}, s24)),
        tree.write("s32.wav",
                   tenviktest::wavFile({.formatTag = 1, .bitsPerSample = 32}, samplesOf(s32))),
        tree.write("u8.wav", tenviktest::wavFile({.formatTag = 1, .bitsPerSample = 8}, u8)),
        tree.write("f32.wav", tenviktest::floatWav(floats, 3)),
    };
    for (const std::string& file : files) {
        expectEqualsReference(file);
    }
}

// Tracks whose value count nothing states before decoding: Matroska written to a pipe (no
// duration, no index), and a FLAC without a length in STREAMINFO, once whole and once with a
// frame missing (decoded whole by FFmpeg, not read by the frame scan).
TEST(PeakExtremes, CountsNotKnownInAdvance) {
    if (access(ffmpeg, X_OK) != 0) {
        GTEST_SKIP() << "ffmpeg is not installed at " << ffmpeg;
    }
    testsupport::TempTree tree;
    const auto piped =
        tenviktest::runProgram(ffmpeg,
                               {"-nostdin", "-v", "error", "-i", fixturePath("peaks_stereo.flac"),
                                "-c:a", "flac", "-f", "matroska", "-"},
                               tree.path(), tree.mkdir("scratch"));
    ASSERT_EQ(piped.exitStatus, 0) << piped.err;
    const std::string files[] = {
        tree.write("piped.mka", piped.out),
        tree.write("unknown.flac",
                   tenviktest::withStatedFlacLength(tenviktest::fixtureBytes("stereo.flac"), 0)),
        tree.write("unknown_gap.flac", tenviktest::withStatedFlacLength(
                                           tenviktest::fixtureBytes("flac_frame_missing.flac"), 0)),
    };
    auto opened = AudioSource::open(files[0]);
    ASSERT_FALSE(std::get<AudioSource>(opened).expectedValueCount().has_value());
    for (const std::string& file : files) {
        expectEqualsReference(file);
    }
}

// A steady full-scale tone is loud at every point: each stretch holds a whole period.
TEST(PeakExtremes, FullScaleToneIsLoudEverywhere) {
    std::ostringstream messages;
    const auto bytes = extractPeaks(fixturePath("peaks_tone_s16.wav"), 100, messages).bytes;
    ASSERT_TRUE(bytes.has_value());
    ASSERT_EQ(bytes->size(), 100u);
    EXPECT_GE(*std::min_element(bytes->begin(), bytes->end()), 250);
}

// A file that cannot be read fails with -peaks just as without: the same line and reason.
TEST(PeakFailures, FailAsTheWaveformDoes) {
    testsupport::TempTree tree;
    const std::string files[] = {
        fixturePath("truncated.m4a"),
        fixturePath("video_only.mkv"),
        tree.path("missing.wav"),
        tree.write("text.wav", "not audio at all, only words"),
        tree.write("empty.wav", tenviktest::floatWav(std::vector<float>{}, 1)),
        tree.write("cut.flac", tenviktest::fixtureBytes("stereo.flac").substr(0, 3000)),
    };
    for (const std::string& file : files) {
        std::ostringstream peakMessages;
        std::ostringstream messages;
        const Extraction peaks = extractPeaks(file, 16, peakMessages);
        const Extraction samples = extractWaveform(file, 16, messages);
        EXPECT_EQ(peaks.bytes.has_value(), samples.bytes.has_value()) << file;
        EXPECT_EQ(peaks.failure, samples.failure) << file;
        EXPECT_EQ(peakMessages.str(), messages.str()) << file;
    }
}

// Frames whose format changes mid-stream are converted as a whole decode converts them.
TEST(PeakFailures, FormatChangingMidStreamEqualsTheWholeDecode) {
    for (const char* name :
         {"flac_rate_changes.flac", "flac_depth_changes.flac", "flac_channels_change.flac"}) {
        const auto values = tenviktest::decodedValues(fixturePath(name));
        std::ostringstream messages;
        const Extraction peaks = extractPeaks(fixturePath(name), 64, messages);
        EXPECT_EQ(peaks.bytes.has_value(), values.has_value()) << name;
        if (values) {
            EXPECT_EQ(peaks.bytes, referencePeaks(*values, 64)) << name;
        }
    }
}

// Peak memory: a long track takes what a short one takes, within a margin far below the
// track's values.
TEST(PeakMemory, LongTracksStaySmall) {
    testsupport::TempTree tree;
    // Three minutes of 16-bit stereo at 44.1 kHz: 16 million values, 64 MB as floats. Written in
    // pieces: a child's peak resident size counts this process's when it starts.
    constexpr std::uint32_t frames = 44100 * 180;
    const std::string longWav = tree.path("long.wav");
    {
        std::ofstream out(longWav, std::ios::binary);
        out << tenviktest::wavFile(
            {.formatTag = 1, .channels = 2, .sampleRate = 44100, .bitsPerSample = 16}, "",
            frames * 4);
        std::vector<std::int16_t> piece(4096);
        for (std::uint32_t written = 0; written < frames * 2; written += 4096) {
            for (std::size_t i = 0; i < piece.size(); ++i) {
                piece[i] = static_cast<std::int16_t>((written + i) * 7919 % 60000 - 30000);
            }
            out.write(reinterpret_cast<const char*>(piece.data()),
                      static_cast<std::streamsize>(piece.size() * sizeof(std::int16_t)));
        }
        ASSERT_TRUE(out.good());
    }
    const struct {
        std::string longFile;
        std::string shortFile;
    } pairs[] = {
        {longWav, fixturePath("peaks_stereo_s16.wav")},
        {fixturePath("flac_long_frame_missing.flac"), fixturePath("peaks_stereo.flac")},
    };
#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer keeps freed blocks in quarantine, which grows with the decoding done:
    // off for these children, so that what they hold is what is measured.
    struct OptionsRestored {
        std::string options;
        ~OptionsRestored() { setenv("ASAN_OPTIONS", options.c_str(), 1); }
    } const restored{std::getenv("ASAN_OPTIONS") != nullptr ? std::getenv("ASAN_OPTIONS") : ""};
    ASSERT_EQ(setenv("ASAN_OPTIONS", (restored.options + ":quarantine_size_mb=0").c_str(), 1), 0);
#endif
    for (const auto& pair : pairs) {
        const auto run = [&tree](const std::string& path) {
            return tenviktest::runProgram(TENVIK_EXECUTABLE, {"-i", path, "-peaks"}, tree.path(),
                                          tree.path());
        };
        const auto longRun = run(pair.longFile);
        const auto shortRun = run(pair.shortFile);
        ASSERT_EQ(longRun.exitStatus, 0) << longRun.err;
        ASSERT_EQ(shortRun.exitStatus, 0) << shortRun.err;
        constexpr long mostMoreKiB = 16 * 1024;
        EXPECT_LT(longRun.peakResidentKiB, shortRun.peakResidentKiB + mostMoreKiB) << pair.longFile;
    }
}

}  // namespace
}  // namespace tenvik
