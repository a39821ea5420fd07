#pragma once
// The waveform of a media file's first audio track.

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <vector>

#include "tool/waveform_reduction.h"

namespace tenvik {

// Decodes the first audio track of `from` and reduces it to at most `sampleCount` bytes, equal
// to reduceWaveform over the whole decoded track, in memory independent of the track's length.
// Absent when sampleCount is 0 or negative (the file is not opened, nothing is written) or when
// the track cannot be read; then exactly one line is written to `messages`:
//   "Failed to load audio track."                  no file, a folder, not media, no audio stream
//   "Error creating AVAssetReader: <description>"  no usable decoder (FFmpeg's description)
//   "Failed to read audio data: 3"                 decoding failed before the end of the track
std::optional<std::vector<std::uint8_t>> extractWaveform(
    const std::filesystem::path& from, std::int64_t sampleCount = defaultSampleCount,
    std::ostream& messages = std::cout);

}  // namespace tenvik
