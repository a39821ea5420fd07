#include "tool/internal/pcm_samples.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "program_runner.h"
#include "support/temp_tree.h"
#include "tool/internal/pcm_plan.h"
#include "tool_test_files.h"

namespace tenvik {
namespace {

using tenviktest::fixturePath;

// Every value read from the file, each converted to float as FFmpeg's conversion converts the
// kind it comes in; absent when the file is not read so.
std::optional<std::vector<float>> read(const std::string& path, std::string* failure = nullptr) {
    auto opened = AudioSource::open(path, Decoding::packetByPacket);
    AudioSource& source = std::get<AudioSource>(opened);
    const auto plan = pcmPlan(source);
    const auto samples = plan ? pcmSamples(source, *plan) : std::nullopt;
    if (!samples) {
        return std::nullopt;
    }
    std::vector<float> values;
    const auto why = readPcmSamples(*samples, [&values](const SampleBlock& block) {
        EXPECT_EQ(block.layout, ChannelLayout::interleaved);
        for (std::int64_t i = 0; i < block.frames * block.channels; ++i) {
            switch (block.kind) {
                case SampleKind::int16:
                    values.push_back(reinterpret_cast<const std::int16_t*>(block.planes[0])[i] /
                                     32768.0f);
                    break;
                case SampleKind::int32:
                    values.push_back(static_cast<float>(reinterpret_cast<const std::int32_t*>(
                                         block.planes[0])[i]) /
                                     2147483648.0f);
                    break;
                case SampleKind::float32:
                    values.push_back(reinterpret_cast<const float*>(block.planes[0])[i]);
                    break;
            }
        }
    });
    if (why) {
        if (failure) {
            *failure = *why;
        }
        return std::nullopt;
    }
    return values;
}

void expectSameBits(const std::vector<float>& values, const std::vector<float>& expected,
                    const std::string& path) {
    ASSERT_EQ(values.size(), expected.size()) << path;
    EXPECT_EQ(std::memcmp(values.data(), expected.data(), values.size() * sizeof(float)), 0)
        << path;
}

// Each encoding read from the file gives, value for value, the bits of the decoder's floats:
// 8-bit unsigned, 16, 24 and 32-bit integers and 32-bit floats, little- and big-endian.
TEST(PcmSamples, EveryEncodingGivesTheDecodersValues) {
    if (access(tenviktest::ffmpeg, X_OK) != 0) {
        GTEST_SKIP() << "ffmpeg is not installed at " << tenviktest::ffmpeg;
    }
    testsupport::TempTree tree;
    const std::vector<std::string> files = tenviktest::pcmEncodingFiles(tree);
    for (const std::string& path : files) {
        const auto values = read(path);
        ASSERT_TRUE(values.has_value()) << path;
        const auto whole = tenviktest::decodedValues(path);
        ASSERT_TRUE(whole.has_value()) << path;
        expectSameBits(*values, *whole, path);
    }
}

// Encodings that are not read from the file are left to FFmpeg's decoder.
TEST(PcmSamples, OtherEncodingsAreDecoded) {
    EXPECT_FALSE(read(fixturePath("au_mulaw.au")).has_value());
    EXPECT_FALSE(read(fixturePath("mka_s16.mka")).has_value());
    EXPECT_FALSE(read(fixturePath("stereo.flac")).has_value());
}

// A file that shrinks between the layout and the read fails with the reason.
TEST(PcmSamples, FileCutWhileReadFails) {
    testsupport::TempTree tree;
    const std::string path =
        tree.write("long.wav", tenviktest::floatWav(tenviktest::randomValues(400'000, 9), 2));
    auto opened = AudioSource::open(path, Decoding::packetByPacket);
    AudioSource& source = std::get<AudioSource>(opened);
    const auto plan = pcmPlan(source);
    ASSERT_TRUE(plan.has_value());
    const auto samples = pcmSamples(source, *plan);
    ASSERT_TRUE(samples.has_value());
    std::filesystem::resize_file(path, 100'000);
    EXPECT_EQ(readPcmSamples(*samples, [](const SampleBlock&) {}),
              std::optional<std::string>("the file changed while it was read"));
}

}  // namespace
}  // namespace tenvik
