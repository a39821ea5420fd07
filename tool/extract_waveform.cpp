#include "tool/extract_waveform.h"

#include <utility>
#include <variant>

#include "tool/audio_source.h"
#include "tool/internal/track_reading.h"
#include "tool/peak_extraction.h"
#include "tool/sparse_reduction.h"
#include "tool/streaming_reduction.h"

namespace tenvik {
namespace {

// One decoding pass over the file, following the steps `estimate` allows (the container's stated
// duration when none is given); or the failure it reported.
std::variant<StreamingReducer, Extraction> reducePass(
    const std::filesystem::path& from, std::int64_t sampleCount,
    const std::optional<ValueCountEstimate>& estimate, DecoderThreads threads,
    std::ostream& messages) {
    auto opened = openTrack(from, messages, Decoding::sequential, threads);
    if (auto* failure = std::get_if<Extraction>(&opened)) {
        return std::move(*failure);
    }
    auto& source = std::get<AudioSource>(opened);
    StreamingReducer reducer(sampleCount, estimate ? estimate : source.expectedValueCount());
    const DecodeEnd end =
        source.decode([&reducer](std::span<const float> values) { reducer.add(values); });
    if (!end) {
        return reportReadFailure(end.failure, messages);
    }
    return reducer;
}

// What the passes before the last found.
struct Found {
    std::int64_t valueCount = 0;
    float peak = 0;
};

// The last pass, with the value count and the peak known: the bytes alone. A failure when the
// track cannot be read, or when the file no longer holds the values found.
Extraction scalePass(const std::filesystem::path& from, std::int64_t sampleCount,
                     const Found& found, const Stated& stated, DecoderThreads threads,
                     std::ostream& messages) {
    auto opened = openTrack(from, messages, Decoding::sequential, threads);
    if (auto* failure = std::get_if<Extraction>(&opened)) {
        return std::move(*failure);
    }
    ScaledPoints points(found.valueCount, sampleCount, found.peak);
    const DecodeEnd end = std::get<AudioSource>(opened).decode(
        [&points](std::span<const float> values) { points.add(values); });
    if (!end) {
        return reportReadFailure(end.failure, messages);
    }
    if (points.valuesSeen() != found.valueCount) {
        return reportReadFailure(fileChanged, messages);
    }
    return finished(std::move(points.bytes()), found.valueCount, stated, messages);
}

}  // namespace

Extraction unreadableTrack(std::string why, std::ostream& messages) {
    messages << "Failed to load audio track.\n";
    return {std::nullopt, std::move(why)};
}

Extraction extractWaveform(const std::filesystem::path& from, std::int64_t sampleCount,
                           std::ostream& messages, Envelope envelope, DecoderThreads threads) {
    if (sampleCount <= 0) {
        return {};
    }
    if (envelope == Envelope::peaks) {
        return extractPeaks(from, sampleCount, messages, threads);
    }
    Stated stated;
    {
        auto opened = openTrack(from, messages, Decoding::packetByPacket);
        if (auto* failure = std::get_if<Extraction>(&opened)) {
            return std::move(*failure);
        }
        AudioSource& source = std::get<AudioSource>(opened);
        stated = statedBy(source);
        if (auto waveform = sparseWaveform(source, sampleCount)) {
            return finished(std::move(waveform->bytes), waveform->valueCount, stated, messages);
        }
    }
    auto firstPass = reducePass(from, sampleCount, std::nullopt, threads, messages);
    if (auto* failure = std::get_if<Extraction>(&firstPass)) {
        return std::move(*failure);
    }
    const StreamingReducer& estimated = std::get<StreamingReducer>(firstPass);
    const std::int64_t valueCount = estimated.valueCount();
    if (auto bytes = estimated.bytes()) {
        return finished(std::move(*bytes), valueCount, stated, messages);
    }
    std::optional<float> peak = estimated.peak();
    if (!peak) {
        // The track's length was not what the container stated: decode again knowing it exactly.
        auto secondPass =
            reducePass(from, sampleCount, ValueCountEstimate{valueCount, 0}, threads, messages);
        if (auto* failure = std::get_if<Extraction>(&secondPass)) {
            return std::move(*failure);
        }
        const StreamingReducer& exact = std::get<StreamingReducer>(secondPass);
        if (exact.valueCount() != valueCount) {
            return reportReadFailure(fileChanged, messages);
        }
        if (auto bytes = exact.bytes()) {
            return finished(std::move(*bytes), valueCount, stated, messages);
        }
        peak = exact.peak();
    }
    // Too many points to keep as floats: with the peak known, one more pass keeps only bytes.
    return scalePass(from, sampleCount, {valueCount, *peak}, stated, threads, messages);
}

}  // namespace tenvik
