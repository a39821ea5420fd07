#pragma once
// The frames of a FLAC file, found from their headers and checked by their CRCs without decoding,
// so that a waveform can decode only the frames that hold its points.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace tenvik {

// The stream parameters of a FLAC file's STREAMINFO block.
struct FlacStreamInfo {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    int maxBlockSize = 0;
    std::int64_t statedSamples = 0;  // per channel; 0 when unknown
};

// What a frame header says; its number is the frame's index (fixed block size) or its first
// sample (variable block size). Sample rate and bit depth coded as "as in STREAMINFO" hold
// STREAMINFO's values.
struct FlacFrameHeader {
    int size = 0;  // bytes, CRC-8 included
    bool variableBlockSize = false;
    std::int64_t number = 0;
    int blockSize = 0;
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
};

// The frame header at the start of `bytes`; absent unless it is a whole, valid header (sync
// code, no reserved values, correct CRC-8), whatever stream parameters it names. `info` gives
// the values a header leaves to STREAMINFO.
[[nodiscard]] std::optional<FlacFrameHeader> readFlacFrameHeader(
    std::span<const std::uint8_t> bytes, const FlacStreamInfo& info);

// Whether a frame with `header` has the sample rate, channel count and bit depth of `info`.
[[nodiscard]] bool agreesWithStreamInfo(const FlacFrameHeader& header, const FlacStreamInfo& info);

// readFlacFrameHeader's header, kept only when it agrees with `info`.
[[nodiscard]] std::optional<FlacFrameHeader> parseFlacFrameHeader(
    std::span<const std::uint8_t> bytes, const FlacStreamInfo& info);

// A frame of a FLAC file: its bytes [offset, end) and the samples it holds.
struct FlacFrame {
    std::int64_t offset = 0;
    std::int64_t end = 0;
    std::int64_t firstSample = 0;  // per channel, from the start of the track
    int blockSize = 0;
};

// Whether a frame holding samples [first, first + count) is wanted; called from several threads.
using FlacFrameFilter = std::function<bool(std::int64_t first, std::int64_t count)>;

// What scanFlacFrames found.
struct FlacScan {
    FlacStreamInfo info;
    std::int64_t totalSamples = 0;  // per channel, all frames together
    std::vector<FlacFrame> wanted;  // the frames `wanted` chose, in order
};

// The STREAMINFO of the FLAC file at `path`; absent when it does not begin with "fLaC" and a
// well-formed STREAMINFO block.
std::optional<FlacStreamInfo> readFlacStreamInfo(const std::filesystem::path& path);

// Reads the FLAC file at `path` and checks all its frames, keeping those `wanted` chooses.
// Absent unless the file is "fLaC", its metadata blocks and a gapless run of frames to its very
// end, every frame with a valid header numbered in sequence, with STREAMINFO's sample rate,
// channel count and bit depth, no longer than such a frame can be, and a correct CRC-16: exactly
// what decodes frame by frame as a whole decode decodes it. Where a frame's CRC-16 comes out
// right just before a header that is valid but not the next frame's (a frame missing or written
// twice, other parameters, the other kind of block size), the file is not scanned further and
// the result is absent: such a header always ends a frame, and gluing what follows onto the
// frame before it would give a frame of any length and the wrong samples. Reads the file in pieces,
// in parts side by side on several threads; keeps only the wanted frames, so its memory does not
// grow with the length.
std::optional<FlacScan> scanFlacFrames(const std::filesystem::path& path,
                                       const FlacFrameFilter& wanted);

}  // namespace tenvik
