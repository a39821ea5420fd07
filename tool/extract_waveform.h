#pragma once
// The waveform of a media file's first audio track.

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "tool/audio_source.h"
#include "tool/waveform_reduction.h"

namespace tenvik {

// What a waveform was computed over: the track's format as the file states it, and its values.
struct TrackFacts {
    int sampleRate = 0;  // per channel, as the stream states it; 0 when it states none
    int channels = 0;    // as the stream states it; 0 when it states none
    // The values the waveform was computed over (N of reduceWaveform): every channel's, so a
    // second of stereo at 44,100 Hz is 88,200.
    std::int64_t valueCount = 0;
    bool operator==(const TrackFacts&) const = default;
};

// What extractWaveform gives: the waveform's bytes, or why there are none.
struct Extraction {
    // The waveform; absent when none was made.
    std::optional<std::vector<std::uint8_t>> bytes;
    // Why there is no waveform, for a person: "No such file or directory", "Is a directory",
    // "no audio stream", "decoding failed: Invalid data found when processing input", ...; empty
    // when there is one, and when no points were asked for.
    std::string failure;
    // What the waveform was computed over; all 0 when there is no waveform.
    TrackFacts track = {};
};

// What each point of a waveform stands for.
enum class Envelope {
    samples,  // the one value at the point's position
    peaks,    // the largest magnitude over the point's stretch of values (extractPeaks)
};

// Writes the line of a file without a readable audio track ("Failed to load audio track.") to
// `messages` and returns that failure, for the reason `why`.
Extraction unreadableTrack(std::string why, std::ostream& messages);

// Decodes the first audio track of `from` and reduces it to at most `sampleCount` bytes, equal
// to reduceWaveform over the whole decoded track, in memory independent of the track's length.
// No bytes when sampleCount is 0 or negative (the file is not opened, nothing is written) or when
// the track cannot be read; then exactly one line is written to `messages`, and the failure says
// why:
//   "Failed to load audio track."                  no file, a folder, not media, no audio stream
//   "Error creating AVAssetReader: <description>"  no usable decoder (FFmpeg's description)
//   "Failed to read audio data: 3"                 decoding failed before the end of the track,
//                                                  or gave no values where the file claims some
//                                                  (AudioSource::claimsValues)
// With Envelope::peaks the points are extractPeaks's, with the same failures. `threads` is what
// a whole decode's decoder may use.
[[nodiscard]] Extraction extractWaveform(const std::filesystem::path& from,
                                         std::int64_t sampleCount = defaultSampleCount,
                                         std::ostream& messages = std::cout,
                                         Envelope envelope = Envelope::samples,
                                         DecoderThreads threads = DecoderThreads::asManyAsUseful);

}  // namespace tenvik
