#pragma once
// Uncompressed samples read straight from the file, in large blocks, without FFmpeg's decoder:
// the bytes of frames [0, frames) from where the demuxer found the first, each block handed on in
// the format FFmpeg's decoder gives (16-bit, 32-bit with 24-bit samples at the top, or float).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "tool/audio_source.h"
#include "tool/internal/point_plan.h"

namespace tenvik {

// How the samples lie in the file.
enum class PcmEncoding { u8, s16le, s16be, s24le, s24be, s32le, s32be, f32le, f32be };

// Where a track's samples lie in its file.
struct PcmSamples {
    std::filesystem::path path;
    PcmEncoding encoding = PcmEncoding::s16le;
    int channels = 0;
    std::int64_t dataStart = 0;  // the byte offset of frame 0
    std::int64_t frames = 0;
};

// The samples of `source`'s track when they can be read from its file as they are: a
// seekableLayout, an encoding above, and packets lying where byte arithmetic from the first
// puts them (checked at the first and at the last, whose frame `plan` gives). Absent otherwise.
std::optional<PcmSamples> pcmSamples(AudioSource& source, const PointPlan& plan);

// Reads every frame of `samples` in order and hands the values to `sink` in blocks of a few
// hundred kilobytes, channels interleaved; the reason when reading fails or the file ends
// before the last frame.
[[nodiscard]] std::optional<std::string> readPcmSamples(const PcmSamples& samples,
                                                        const SampleBlockSink& sink);

}  // namespace tenvik
