/*
 * Computes a waveform in one pass over the blocks readPcmSamples hands on, with the step fixed
 * beforehand from the exact value count. When reading fails, the points gathered so far are
 * dropped.
 */
#include "tool/internal/pcm_waveform.h"

#include "tool/peak_magnitudes.h"

namespace tenvik {

std::optional<CountedWaveform> pcmWaveform(const PcmSamples& samples, std::int64_t sampleCount) {
    const std::int64_t valueCount = samples.frames * samples.channels;
    StepPoints points(waveformStep(valueCount, sampleCount), sampleCount);
    const auto failure = readPcmSamples(samples, [&points](const SampleBlock& block) {
        points.addMagnitudes(block.frames * block.channels, [&block](std::int64_t value) {
            return maxMagnitude(block, value, value + 1);
        });
    });
    if (failure) {
        return std::nullopt;
    }
    return CountedWaveform{points.bytes(), valueCount};
}

}  // namespace tenvik
