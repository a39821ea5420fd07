/*
 * Builds WAV files in memory and loads fixture files from TENVIK_FIXTURE_DIR. Floats pass through
 * floatWav as raw bytes into wavFile, which puts a 44-byte header before them. The lengths claimed
 * in WAV and FLAC headers can be set apart from the real ones, so a test can state a wrong or
 * unknown length.
 */
#include "tool_test_files.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace tenviktest {
namespace {

// Copies the value's memory as it stands, so the fields come out little-endian, as RIFF needs, on
// a little-endian host. The argument's type alone sets the field's width.
template <typename Number>
void append(std::string& out, Number value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    out.append(bytes, sizeof value);
}

}  // namespace

std::string wavFile(const WavFormat& format, std::string_view data,
                    std::optional<std::uint32_t> statedDataSize) {
    const std::uint32_t dataSize = statedDataSize.value_or(static_cast<std::uint32_t>(data.size()));
    const std::uint16_t blockAlign = format.channels * format.bitsPerSample / 8;
    std::string out = "RIFF";
    // The 36 counts the header bytes after this field: 4 for WAVE, 24 for the format chunk, 8 for
    // the data chunk's header. Eight data bytes give 44.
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
    // An empty span may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!values.empty()) {
        std::memcpy(data.data(), values.data(), data.size());
    }
    return wavFile(WavFormat{3, channels, 8000, 32}, data, statedDataSize);
}

std::string fixturePath(std::string_view name) {
    return std::string(TENVIK_FIXTURE_DIR) + "/" + std::string(name);
}

std::string fixtureBytes(std::string_view name) {
    // A file that cannot be opened gives an empty string, not an exception.
    std::ifstream in(fixturePath(name), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string withStatedFlacLength(std::string flac, std::uint64_t samplesPerChannel) {
    // "fLaC", the block header, then STREAMINFO, whose 36-bit sample count starts in the low
    // half of its byte 13 and continues big-endian through byte 17.
    constexpr std::size_t countStart = 4 + 4 + 13;
    // The high half of this byte belongs to the bits-per-sample field and is kept. A count of
    // 0x123456789 puts 1 in the low half, then 23 45 67 89 in the next four bytes. Input too short
    // for the field throws std::out_of_range.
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
    // Unlike fixtureBytes, a missing file throws here, from file_size. Trailing bytes that do not
    // fill a float are left out.
    std::vector<float> values(std::filesystem::file_size(path) / sizeof(float));
    in.read(reinterpret_cast<char*>(values.data()),
            static_cast<std::streamsize>(values.size() * sizeof(float)));
    return values;
}

std::vector<float> randomValues(std::size_t count, unsigned seed) {
    std::mt19937 engine(seed);
    std::uniform_real_distribution<float> distribution(-1.0f, 1.0f);
    std::vector<float> values(count);
    for (auto& value : values) {
        value = distribution(engine);
    }
    return values;
}

}  // namespace tenviktest
