#include "tool/peak_extraction.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <variant>

#include "tool/internal/pcm_plan.h"
#include "tool/internal/pcm_samples.h"
#include "tool/internal/track_reading.h"
#include "tool/peak_envelope.h"
#include "tool/segmented_peaks.h"
#include "tool/streaming_reduction.h"

namespace tenvik {
namespace {

// Parts a FLAC, MP3 or Vorbis track is decoded in at most, each on a thread of its own.
constexpr unsigned mostDecodingParts = 8;

// What the first pass follows: the one step of an exactly known count, or every step the
// stated duration allows; no step (the count and the peak alone) when their points would be too
// many to keep as floats, or when nothing is known of the length.
PeakEnvelope::Setup firstSetup(std::int64_t sampleCount,
                               const std::optional<std::int64_t>& exactValues,
                               const std::optional<ValueCountEstimate>& estimate) {
    PeakEnvelope::Setup setup{.sampleCount = sampleCount, .keptPoints = 0};
    if (exactValues) {
        setup.firstStep = setup.lastStep = waveformStep(*exactValues, sampleCount);
        setup.keptPoints = std::min(sampleCount, pointCount(*exactValues, setup.firstStep));
    } else if (estimate) {
        const auto steps = candidateSteps(sampleCount, *estimate);
        setup.firstStep = steps.front();
        setup.lastStep = steps.back();
        setup.keptPoints = std::min(
            sampleCount, std::max<std::int64_t>(1, estimate->expected + estimate->tolerance));
    }
    if (setup.keptPoints > candidatePointBudget) {
        setup.keptPoints = 0;
    }
    return setup;
}

// Feeds every value of the track to an envelope set up so; the failure it reported otherwise.
using TrackFeed =
    std::function<std::variant<PeakEnvelope, Extraction>(const PeakEnvelope::Setup& setup)>;

// Hands a block's values to `envelope`.
void addBlock(PeakEnvelope& envelope, const SampleBlock& block) {
    envelope.add(block.frames * block.channels, [&block](std::int64_t begin, std::int64_t end) {
        return maxMagnitude(block, begin, end);
    });
}

// The samples read from the file as they are.
TrackFeed pcmFeed(PcmSamples samples, std::ostream& messages) {
    return [samples = std::move(samples),
            &messages](const PeakEnvelope::Setup& setup) -> std::variant<PeakEnvelope, Extraction> {
        PeakEnvelope envelope(setup);
        if (const auto failure = readPcmSamples(
                samples, [&envelope](const SampleBlock& block) { addBlock(envelope, block); })) {
            return reportReadFailure(*failure, messages);
        }
        return envelope;
    };
}

// The track decoded with FFmpeg, its frames taken as the decoder gives them; converted to floats
// as a whole decode converts them when their format changes mid-stream.
TrackFeed decodingFeed(const std::filesystem::path& from, DecoderThreads threads,
                       std::ostream& messages) {
    return [from, threads,
            &messages](const PeakEnvelope::Setup& setup) -> std::variant<PeakEnvelope, Extraction> {
        auto opened = openTrack(from, messages, Decoding::sequential, threads);
        if (auto* failure = std::get_if<Extraction>(&opened)) {
            return std::move(*failure);
        }
        PeakEnvelope envelope(setup);
        const auto end = std::get<AudioSource>(opened).decodeSamples(
            [&envelope](const SampleBlock& block) { addBlock(envelope, block); });
        if (end && !*end) {
            return reportReadFailure(end->failure, messages);
        }
        if (end) {
            return envelope;
        }
        auto reopened = openTrack(from, messages, Decoding::sequential, threads);
        if (auto* failure = std::get_if<Extraction>(&reopened)) {
            return std::move(*failure);
        }
        PeakEnvelope converted(setup);
        const DecodeEnd whole = std::get<AudioSource>(reopened).decode(
            [&converted](std::span<const float> values) { converted.add(values); });
        if (!whole) {
            return reportReadFailure(whole.failure, messages);
        }
        return converted;
    };
}

}  // namespace

Extraction extractPeaks(const std::filesystem::path& from, std::int64_t sampleCount,
                        std::ostream& messages, DecoderThreads threads) {
    Stated stated;
    std::optional<std::int64_t> exactValues;
    std::optional<ValueCountEstimate> estimate;
    std::optional<PcmSamples> samples;
    {
        auto opened = openTrack(from, messages, Decoding::packetByPacket);
        if (auto* failure = std::get_if<Extraction>(&opened)) {
            return std::move(*failure);
        }
        AudioSource& source = std::get<AudioSource>(opened);
        stated = statedBy(source);
        estimate = source.expectedValueCount();
        if (const auto plan = pcmPlan(source)) {
            exactValues = plan->frames * source.channels();
            samples = pcmSamples(source, *plan);
        } else if (auto waveform = segmentedPeaks(
                       source, sampleCount,
                       {.mostParts =
                            std::min(mostDecodingParts, std::thread::hardware_concurrency())})) {
            return finished(std::move(waveform->bytes), waveform->valueCount, stated, messages);
        }
    }
    const TrackFeed feed =
        samples ? pcmFeed(std::move(*samples), messages) : decodingFeed(from, threads, messages);
    auto firstPass = feed(firstSetup(sampleCount, exactValues, estimate));
    if (auto* failure = std::get_if<Extraction>(&firstPass)) {
        return std::move(*failure);
    }
    const PeakEnvelope& first = std::get<PeakEnvelope>(firstPass);
    const std::int64_t valueCount = first.valueCount();
    const std::int64_t step = waveformStep(valueCount, sampleCount);
    if (valueCount == 0) {
        return finished({}, valueCount, stated, messages);
    }
    if (auto bytes = first.bytes(step)) {
        return finished(std::move(*bytes), valueCount, stated, messages);
    }
    // The real count's step was not followed, or its points were too many to keep as floats:
    // with the count and the peak known, one more pass keeps only the bytes.
    auto secondPass = feed({.firstStep = step,
                            .lastStep = step,
                            .sampleCount = sampleCount,
                            .keptPoints = std::min(sampleCount, pointCount(valueCount, step)),
                            .knownPeak = first.peak()});
    if (auto* failure = std::get_if<Extraction>(&secondPass)) {
        return std::move(*failure);
    }
    const PeakEnvelope& second = std::get<PeakEnvelope>(secondPass);
    if (second.valueCount() != valueCount) {
        return reportReadFailure(fileChanged, messages);
    }
    return finished(std::move(*second.bytes(step)), valueCount, stated, messages);
}

}  // namespace tenvik
