/*
 * Builds a waveform from single values, one at every step-th index, instead of decoding the whole
 * track. The first plan that accepts the source, tried in the order PCM, FLAC, MP3, Vorbis, gives
 * the frame count and reads blocks on demand. Dense PCM is handed to a whole-file read, whereas
 * other dense tracks, oversized waveforms and failed reads give an empty result.
 */
#include "tool/sparse_reduction.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "tool/internal/flac_plan.h"
#include "tool/internal/mp3_plan.h"
#include "tool/internal/pcm_plan.h"
#include "tool/internal/pcm_samples.h"
#include "tool/internal/pcm_waveform.h"
#include "tool/internal/vorbis_plan.h"
#include "tool/waveform_reduction.h"

namespace tenvik {
namespace {

// Points kept as floats at most; a waveform with more is left to the whole decode.
constexpr std::int64_t sparsePointBudget = std::int64_t{1} << 20;

}  // namespace

std::optional<CountedWaveform> sparseWaveform(AudioSource& source, std::int64_t sampleCount,
                                              std::int64_t minimumPacketGap) {
    const PointGrid grid{.sampleCount = sampleCount,
                         .channels = source.channels(),
                         .minimumPacketGap = minimumPacketGap};
    auto plan = pcmPlan(source);
    if (plan && grid.dense(plan->frames, plan->blockFrames)) {
        // Every value is read anyway: straight from the file when the samples lie there as they
        // are, with the one step the exact count gives.
        const auto samples = pcmSamples(source, *plan);
        const std::int64_t valueCount = plan->frames * source.channels();
        if (!samples ||
            pointCount(valueCount, waveformStep(valueCount, sampleCount)) > sparsePointBudget) {
            return std::nullopt;
        }
        return pcmWaveform(*samples, sampleCount);
    }
    // A PCM plan whose points lie far enough apart skips the other formats and is read point by
    // point below.
    if (!plan) {
        plan = flacPlan(source, grid);
    }
    if (!plan) {
        plan = mp3Plan(source);
    }
    if (!plan) {
        plan = vorbisPlan(source);
    }
    if (!plan) {
        return std::nullopt;
    }
    const std::int64_t channels = source.channels();
    const std::int64_t valueCount = plan->frames * channels;
    const std::int64_t step = waveformStep(valueCount, sampleCount);
    const std::int64_t points = pointCount(valueCount, step);
    // A track without values has to leave here, because the peak below dereferences max_element,
    // which needs at least one point.
    if (valueCount == 0 || grid.dense(plan->frames, plan->blockFrames) ||
        points > sparsePointBudget) {
        return std::nullopt;
    }

    std::vector<float> magnitudes;
    magnitudes.reserve(static_cast<std::size_t>(points));
    Block block;
    for (std::int64_t index = 0; index < valueCount; index += step) {
        const std::int64_t frame = index / channels;
        // Neighbouring points may share a block, so the last one is reused while it covers the
        // frame. The size counts values of all channels, hence the division; an empty block forces
        // the first read.
        const bool held = !block.values.empty() && frame >= block.first &&
                          frame < block.first + std::ssize(block.values) / channels;
        if (!held && !plan->read(frame, block)) {
            return std::nullopt;
        }
        // In stereo, index 4501 is channel 1 of frame 2250; in a block starting at frame 2048 it
        // lies at (2250 - 2048) * 2 + 1 = 405.
        const std::int64_t offset = (frame - block.first) * channels + index % channels;
        magnitudes.push_back(pointMagnitude(block.values[static_cast<std::size_t>(offset)]));
    }
    const float peak = *std::max_element(magnitudes.begin(), magnitudes.end());
    std::vector<std::uint8_t> bytes;
    // Points beyond sampleCount give no byte, but they have already counted in the peak.
    const auto kept = static_cast<std::size_t>(std::min(sampleCount, points));
    bytes.reserve(kept);
    std::transform(magnitudes.begin(), magnitudes.begin() + static_cast<std::ptrdiff_t>(kept),
                   std::back_inserter(bytes),
                   [peak](float point) { return waveformByte(point, peak); });
    return CountedWaveform{std::move(bytes), valueCount};
}

}  // namespace tenvik
