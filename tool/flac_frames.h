#pragma once
// The frames of a FLAC file, found from their headers and checked by their CRCs without decoding,
// so that a waveform can decode only the frames that hold its points.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace tenvik {

// The stream parameters of a FLAC file's STREAMINFO block.
struct FlacStreamInfo {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    std::int64_t statedSamples = 0;  // per channel; 0 when unknown
};

// What a frame header says; its number is the frame's index (fixed block size) or its first
// sample (variable block size).
struct FlacFrameHeader {
    int size = 0;  // bytes, CRC-8 included
    bool variableBlockSize = false;
    std::int64_t number = 0;
    int blockSize = 0;
};

// The frame header at the start of `bytes`; absent unless it is a whole, valid header (sync
// code, no reserved values, correct CRC-8) that agrees with `info` on channels, bit depth and
// sample rate.
std::optional<FlacFrameHeader> parseFlacFrameHeader(std::span<const std::uint8_t> bytes,
                                                    const FlacStreamInfo& info);

// Where each frame of a FLAC file lies.
struct FlacFrameIndex {
    FlacStreamInfo info;
    std::vector<std::int64_t> offsets;       // of each frame, in the file, ascending
    std::vector<std::int64_t> firstSamples;  // of each frame, per channel
    std::int64_t endOffset = 0;              // where the last frame ends: the file's end
    std::int64_t totalSamples = 0;           // per channel, all frames together
};

// Reads the FLAC file at `path` and lists its frames. Absent unless the file is "fLaC", its
// metadata blocks and a gapless run of frames to its very end, every frame with a valid header
// numbered in sequence and a correct CRC-16: exactly what decodes frame by frame as a whole
// decode decodes it. Reads the file in pieces; keeps only the list.
std::optional<FlacFrameIndex> indexFlacFrames(const std::filesystem::path& path);

}  // namespace tenvik
