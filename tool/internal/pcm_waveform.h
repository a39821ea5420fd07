#pragma once
// The waveform of uncompressed samples read straight from the file, every value in order, when
// the points lie too close together to be read one by one.
#include <cstdint>
#include <optional>

#include "tool/internal/pcm_samples.h"
#include "tool/waveform_reduction.h"

namespace tenvik {

// The waveform of `samples`, equal to reduceWaveform over the values FFmpeg's decoder gives:
// the one step the exact frame count gives, each point's magnitude taken from the sample as it
// lies in the file and converted as FFmpeg converts it. Absent when reading fails (the file
// shrank since it was measured). sampleCount must be positive.
std::optional<CountedWaveform> pcmWaveform(const PcmSamples& samples, std::int64_t sampleCount);

}  // namespace tenvik
