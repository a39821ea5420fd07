#include "tool/internal/pcm_waveform.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "program_runner.h"
#include "support/temp_tree.h"
#include "tool/internal/pcm_plan.h"
#include "tool/sparse_reduction.h"
#include "tool_test_files.h"

namespace tenvik {
namespace {

using tenviktest::fixturePath;

// Where `path`'s samples lie, measured as the point reading measures them.
std::optional<PcmSamples> samplesOf(const std::string& path) {
    auto opened = AudioSource::open(path, Decoding::packetByPacket);
    AudioSource& source = std::get<AudioSource>(opened);
    const auto plan = pcmPlan(source);
    return plan ? pcmSamples(source, *plan) : std::nullopt;
}

// From one point to more points than values: sparse, dense, and a step of 1.
constexpr std::int64_t pointCounts[] = {1, 7, 1024, 5000, 1'000'000};

// Each encoding's waveform read from the file equals the reduction of FFmpeg's decode, byte for
// byte and in length, at every point count.
TEST(PcmWaveform, EveryEncodingEqualsTheDecodersReduction) {
    if (access(tenviktest::ffmpeg, X_OK) != 0) {
        GTEST_SKIP() << "ffmpeg is not installed at " << tenviktest::ffmpeg;
    }
    testsupport::TempTree tree;
    for (const std::string& path : tenviktest::pcmEncodingFiles(tree)) {
        SCOPED_TRACE(path);
        const auto samples = samplesOf(path);
        ASSERT_TRUE(samples.has_value());
        const auto values = tenviktest::decodedValues(path);
        ASSERT_TRUE(values.has_value());
        for (const std::int64_t sampleCount : pointCounts) {
            const auto waveform = pcmWaveform(*samples, sampleCount);
            ASSERT_TRUE(waveform.has_value()) << sampleCount << " points";
            EXPECT_EQ(waveform->bytes, reduceWaveform(*values, sampleCount))
                << sampleCount << " points";
            EXPECT_EQ(waveform->valueCount, std::ssize(*values));
        }
    }
}

// Points closer together than a packet are read from the file whole, not left to FFmpeg's
// decoder: the point reading gives them, equal to the whole decode's reduction.
TEST(PcmWaveform, DensePointsAreReadFromTheFile) {
    const std::string path = fixturePath("pcm_s16.wav");
    const auto values = tenviktest::decodedValues(path);
    ASSERT_TRUE(values.has_value());
    for (const std::int64_t sampleCount : {1024, 5000}) {
        auto opened = AudioSource::open(path, Decoding::packetByPacket);
        const auto waveform = sparseWaveform(std::get<AudioSource>(opened), sampleCount);
        ASSERT_TRUE(waveform.has_value()) << sampleCount << " points";
        EXPECT_EQ(waveform->bytes, reduceWaveform(*values, sampleCount));
    }
}

// Encodings FFmpeg's decoder must convert are still decoded whole when their points are dense.
TEST(PcmWaveform, OtherEncodingsAreLeftToTheDecoder) {
    auto opened = AudioSource::open(fixturePath("au_mulaw.au"), Decoding::packetByPacket);
    EXPECT_FALSE(sparseWaveform(std::get<AudioSource>(opened), 5000).has_value());
}

// A file that shrinks after it was measured gives no waveform, and the whole decode then says
// why.
TEST(PcmWaveform, FileCutWhileReadGivesNone) {
    testsupport::TempTree tree;
    const std::string path =
        tree.write("long.wav", tenviktest::floatWav(tenviktest::randomValues(400'000, 9), 2));
    const auto samples = samplesOf(path);
    ASSERT_TRUE(samples.has_value());
    std::filesystem::resize_file(path, 100'000);
    EXPECT_FALSE(pcmWaveform(*samples, 1024).has_value());
}

}  // namespace
}  // namespace tenvik
