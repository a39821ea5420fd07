#pragma once
// Audio files for the Tenvik tests: WAV files the tests write themselves, and the generated
// fixtures with FFmpeg's own decoding of each beside it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_tree.h"

namespace tenviktest {

// The header fields of a WAV file's format chunk.
struct WavFormat {
    std::uint16_t formatTag = 3;  // 1 integer PCM, 3 IEEE float, anything else unknown to decoders
    std::uint16_t channels = 1;
    std::uint32_t sampleRate = 8000;
    std::uint16_t bitsPerSample = 32;
    std::uint32_t byteRate = 0;  // 0: sampleRate * channels * bitsPerSample / 8, the true rate
};

// The bytes of a WAV file holding `data`; its data chunk claims `statedDataSize` bytes
// (the true size unless given).
std::string wavFile(const WavFormat& format, std::string_view data,
                    std::optional<std::uint32_t> statedDataSize = std::nullopt);

// The bytes of a 32-bit float WAV file holding `values`, channels interleaved.
std::string floatWav(std::span<const float> values, std::uint16_t channels = 1,
                     std::optional<std::uint32_t> statedDataSize = std::nullopt);

// Path of a generated fixture.
std::string fixturePath(std::string_view name);

// The bytes of a generated fixture.
std::string fixtureBytes(std::string_view name);

// A FLAC file whose STREAMINFO header claims `samplesPerChannel` samples (0: unknown).
std::string withStatedFlacLength(std::string flac, std::uint64_t samplesPerChannel);

// FFmpeg's command-line decoding of the fixture `name` (its .f32 file), as 32-bit floats.
std::vector<float> fixtureReference(std::string_view name);

// Where the tests find FFmpeg's command-line tool.
inline constexpr const char* ffmpeg = "/usr/bin/ffmpeg";

// A file of every uncompressed encoding Tenvik reads from the file itself: the fixtures (8-bit
// unsigned, 16 and 24-bit integers, 32-bit floats, silence, in WAV, AIFF, CAF and W64), and the
// big-endian and 32-bit ones made in `tree` from floats so that every bit is used.
std::vector<std::string> pcmEncodingFiles(testsupport::TempTree& tree);

// Every value of the first audio track as Tenvik's own whole decode gives it (FFmpeg's decoder and
// conversion to 32-bit floats, in this process); absent when it cannot be opened or decoded.
std::optional<std::vector<float>> decodedValues(const std::string& path);

// The first audio stream of `path` as FFmpeg's command line decodes it to 32-bit floats, run
// now; absent when it fails.
std::optional<std::vector<float>> ffmpegDecode(const std::string& path);

// The peak envelope of `values`, computed value by value: step max(1, N / sampleCount), each
// point the largest finite magnitude of its `step` values, each byte
// truncate(point / peak * 255) in 32-bit float.
std::vector<std::uint8_t> referencePeaks(const std::vector<float>& values,
                                         std::int64_t sampleCount);

// Deterministic pseudo-random values in [-1, 1].
std::vector<float> randomValues(std::size_t count, unsigned seed);

}  // namespace tenviktest
