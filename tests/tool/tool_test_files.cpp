/*
 * Builds WAV bytes in memory, reads fixtures, and obtains decoded values by separate routes so
 * that tests can compare them. floatWav wraps wavFile, which writes the header field by field.
 * decodedValues decodes through AudioSource in this process, while ffmpegDecode and
 * pcmEncodingFiles run the ffmpeg program and work with the files it writes. referencePeaks is a
 * plain computation over values already in memory.
 */
#include "tool_test_files.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <variant>

#include "program_runner.h"
#include "support/temp_tree.h"
#include "tool/audio_source.h"

namespace tenviktest {
namespace {

// The argument's type fixes the width of the field, so callers must pass exactly the integer type
// the header wants. The bytes go out in the host's order, which matches WAV's little-endian fields
// on a little-endian host.
template <typename Number>
void append(std::string& out, Number value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    out.append(bytes, sizeof value);
}

}  // namespace

std::string wavFile(const WavFormat& format, std::string_view data,
                    std::optional<std::uint32_t> statedDataSize) {
    // The claimed size goes into both the RIFF and the data header, but the data itself is
    // appended whole, so a test can make a header that disagrees with its file.
    const std::uint32_t dataSize = statedDataSize.value_or(static_cast<std::uint32_t>(data.size()));
    const std::uint16_t blockAlign = format.channels * format.bitsPerSample / 8;
    std::string out = "RIFF";
    // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for
    // the data header make 36. The sum is 32-bit and wraps, so a claim of 0xFFFFFFFF gives 35.
    append(out, std::uint32_t{36} + dataSize);
    out += "WAVEfmt ";
    append(out, std::uint32_t{16});
    append(out, format.formatTag);
    append(out, format.channels);
    append(out, format.sampleRate);
    append(out, format.byteRate != 0 ? format.byteRate : format.sampleRate * blockAlign);
    append(out, blockAlign);
    append(out, format.bitsPerSample);
    out += "data";
    append(out, dataSize);
    out += data;
    return out;
}

std::string floatWav(std::span<const float> values, std::uint16_t channels,
                     std::optional<std::uint32_t> statedDataSize) {
    std::string data(values.size() * sizeof(float), '\0');
    // An empty span may have a null pointer, which memcpy must not be given even for zero bytes.
    if (!values.empty()) {
        std::memcpy(data.data(), values.data(), data.size());
    }
    return wavFile(WavFormat{3, channels, 8000, 32}, data, statedDataSize);
}

std::string fixturePath(std::string_view name) {
    return std::string(TENVIK_FIXTURE_DIR) + "/" + std::string(name);
}

std::string fixtureBytes(std::string_view name) {
    std::ifstream in(fixturePath(name), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string withStatedFlacLength(std::string flac, std::uint64_t samplesPerChannel) {
    // "fLaC", the block header, then STREAMINFO, whose 36-bit sample count starts in the low
    // half of its byte 13 and continues big-endian through byte 17.
    constexpr std::size_t countStart = 4 + 4 + 13;
    // The high half of this byte belongs to the field before the count and is kept. A count of
    // 0x123456789 puts 1 in the low half here and 23 45 67 89 in the next four bytes. A string too
    // short for the header makes at() throw.
    flac.at(countStart) =
        static_cast<char>((flac.at(countStart) & 0xF0) | ((samplesPerChannel >> 32) & 0x0F));
    for (std::size_t i = 1; i <= 4; ++i) {
        flac.at(countStart + i) = static_cast<char>((samplesPerChannel >> (8 * (4 - i))) & 0xFF);
    }
    return flac;
}

std::vector<float> fixtureReference(std::string_view name) {
    const auto path = std::filesystem::path(fixturePath(name)).replace_extension(".f32");
    std::ifstream in(path, std::ios::binary);
    // The file is bare floats with no header, so its size alone gives the count; file_size throws
    // if the file is missing.
    std::vector<float> values(std::filesystem::file_size(path) / sizeof(float));
    in.read(reinterpret_cast<char*>(values.data()),
            static_cast<std::streamsize>(values.size() * sizeof(float)));
    return values;
}

std::vector<std::string> pcmEncodingFiles(testsupport::TempTree& tree) {
    std::vector<std::string> files = {fixturePath("pcm_u8.wav"),    fixturePath("pcm_s16.wav"),
                                      fixturePath("aiff_s16.aiff"), fixturePath("pcm_s24.wav"),
                                      fixturePath("caf_s24.caf"),   fixturePath("w64_s16.w64"),
                                      fixturePath("pcm_f32.wav"),   fixturePath("silence.wav")};
    for (const auto& [codec, name] :
         {std::pair{"pcm_s24be", "s24be.aiff"}, std::pair{"pcm_s32be", "s32be.aiff"},
          std::pair{"pcm_s32le", "s32le.wav"}, std::pair{"pcm_f32be", "f32be.caf"}}) {
        const std::string path = tree.path(name);
        const auto made = tenviktest::runProgram(
            tenviktest::ffmpeg,
            {"-nostdin", "-v", "error", "-i", fixturePath("pcm_f32.wav"), "-c:a", codec, path},
            tree.path(), tree.mkdir(std::string(name) + ".out"));
        // A failed conversion is recorded but does not stop the loop, and its path is still
        // returned.
        EXPECT_EQ(made.exitStatus, 0) << made.err;
        files.push_back(path);
    }
    return files;
}

std::optional<std::vector<float>> decodedValues(const std::string& path) {
    auto opened = tenvik::AudioSource::open(path);
    auto* source = std::get_if<tenvik::AudioSource>(&opened);
    if (source == nullptr) {
        return std::nullopt;
    }
    std::vector<float> values;
    // Blocks are joined in the order they arrive. A failed decode returns nothing rather than the
    // values gathered so far.
    if (!source->decode([&values](std::span<const float> block) {
            values.insert(values.end(), block.begin(), block.end());
        })) {
        return std::nullopt;
    }
    return values;
}

std::optional<std::vector<float>> ffmpegDecode(const std::string& path) {
    testsupport::TempTree tree;
    const std::string out = tree.path("values.f32");
    const auto result = runProgram(
        ffmpeg, {"-nostdin", "-v", "error", "-i", path, "-map", "0:a:0", "-f", "f32le", "-y", out},
        tree.path(), tree.path());
    if (result.exitStatus != 0) {
        return std::nullopt;
    }
    std::ifstream in(out, std::ios::binary);
    std::vector<float> values(std::filesystem::file_size(out) / sizeof(float));
    in.read(reinterpret_cast<char*>(values.data()),
            static_cast<std::streamsize>(values.size() * sizeof(float)));
    return values;
}

std::vector<std::uint8_t> referencePeaks(const std::vector<float>& values,
                                         std::int64_t sampleCount) {
    const auto count = static_cast<std::int64_t>(values.size());
    // sampleCount must not be zero. 4097 values at 1024 points give step 4 and 1025 groups, the
    // last holding a single value.
    const std::int64_t step = std::max<std::int64_t>(1, count / sampleCount);
    std::vector<float> points;
    for (std::int64_t start = 0; start < count; start += step) {
        float largest = 0.0f;
        for (std::int64_t i = start; i < std::min(count, start + step); ++i) {
            const float value = values[static_cast<std::size_t>(i)];
            // Values that are not finite are passed over, so a group made only of them counts as
            // 0.
            if (std::isfinite(value)) {
                largest = std::max(largest, std::fabs(value));
            }
        }
        points.push_back(largest);
    }
    // The peak covers the groups beyond sampleCount too, although their bytes are not returned.
    // With {0.5, -1, 0.25} and sampleCount 2 the step is 1, the peak 1 and the bytes 127 and 255.
    float peak = points.empty() ? 0.0f : *std::max_element(points.begin(), points.end());
    // Silence has peak 0; dividing by 1 instead keeps 0 / 0 out of the conversion to a byte.
    peak = peak > 0.0f ? peak : 1.0f;
    std::vector<std::uint8_t> bytes;
    for (std::int64_t i = 0; i < std::min<std::int64_t>(sampleCount, std::ssize(points)); ++i) {
        bytes.push_back(
            static_cast<std::uint8_t>((points[static_cast<std::size_t>(i)] / peak) * 255.0f));
    }
    return bytes;
}

std::vector<float> randomValues(std::size_t count, unsigned seed) {
    std::mt19937 engine(seed);
    // The same seed repeats the values within one standard library, but how the distribution maps
    // the engine's output may differ between libraries.
    std::uniform_real_distribution<float> distribution(-1.0f, 1.0f);
    std::vector<float> values(count);
    for (auto& value : values) {
        value = distribution(engine);
    }
    return values;
}

}  // namespace tenviktest
