#include "tool/extract_waveform.h"

#include <utility>
#include <variant>

#include "tool/audio_source.h"
#include "tool/sparse_reduction.h"
#include "tool/streaming_reduction.h"

namespace tenvik {
namespace {

// The reader status a failed read reports.
constexpr int readFailedStatus = 3;

void reportFailure(const SourceFailure& failure, std::ostream& messages) {
    switch (failure.reason) {
        case SourceFailure::Reason::noAudioTrack:
            messages << "Failed to load audio track.\n";
            break;
        case SourceFailure::Reason::decoderUnavailable:
            messages << "Error creating AVAssetReader: " << failure.description << '\n';
            break;
    }
}

void reportReadFailure(std::ostream& messages) {
    messages << "Failed to read audio data: " << readFailedStatus << '\n';
}

// Opens `from`; absent after reporting why it cannot be read.
std::optional<AudioSource> openTrack(const std::filesystem::path& from, std::ostream& messages,
                                     Decoding decoding = Decoding::sequential) {
    auto opened = AudioSource::open(from, decoding);
    if (const auto* failure = std::get_if<SourceFailure>(&opened)) {
        reportFailure(*failure, messages);
        return std::nullopt;
    }
    return std::move(std::get<AudioSource>(opened));
}

// One decoding pass over the file, following the steps `estimate` allows (the container's stated
// duration when none is given). Absent after reporting a failure.
std::optional<StreamingReducer> reducePass(const std::filesystem::path& from,
                                           std::int64_t sampleCount,
                                           const std::optional<ValueCountEstimate>& estimate,
                                           std::ostream& messages) {
    auto source = openTrack(from, messages);
    if (!source) {
        return std::nullopt;
    }
    StreamingReducer reducer(sampleCount, estimate ? estimate : source->expectedValueCount());
    if (!source->decode([&reducer](std::span<const float> values) { reducer.add(values); })) {
        reportReadFailure(messages);
        return std::nullopt;
    }
    return reducer;
}

// The last pass, with the value count and the peak known: the bytes alone. Absent after
// reporting a failure, or when the file no longer holds `valueCount` values.
std::optional<std::vector<std::uint8_t>> scalePass(const std::filesystem::path& from,
                                                   std::int64_t sampleCount,
                                                   std::int64_t valueCount, float peak,
                                                   std::ostream& messages) {
    auto source = openTrack(from, messages);
    if (!source) {
        return std::nullopt;
    }
    ScaledPoints points(valueCount, sampleCount, peak);
    if (!source->decode([&points](std::span<const float> values) { points.add(values); }) ||
        points.valuesSeen() != valueCount) {
        reportReadFailure(messages);
        return std::nullopt;
    }
    return std::move(points.bytes());
}

}  // namespace

std::optional<std::vector<std::uint8_t>> extractWaveform(const std::filesystem::path& from,
                                                         std::int64_t sampleCount,
                                                         std::ostream& messages) {
    if (sampleCount <= 0) {
        return std::nullopt;
    }
    {
        auto source = openTrack(from, messages, Decoding::packetByPacket);
        if (!source) {
            return std::nullopt;
        }
        if (auto bytes = sparseWaveform(*source, sampleCount)) {
            return bytes;
        }
    }
    auto pass = reducePass(from, sampleCount, std::nullopt, messages);
    if (!pass) {
        return std::nullopt;
    }
    if (auto bytes = pass->bytes()) {
        return bytes;
    }
    const std::int64_t valueCount = pass->valueCount();
    if (!pass->peak()) {
        // The track's length was not what the container stated: decode again knowing it exactly.
        pass = reducePass(from, sampleCount, ValueCountEstimate{valueCount, 0}, messages);
        if (!pass) {
            return std::nullopt;
        }
        if (pass->valueCount() != valueCount) {
            // The file changed between the two passes.
            reportReadFailure(messages);
            return std::nullopt;
        }
        if (auto bytes = pass->bytes()) {
            return bytes;
        }
    }
    // Too many points to keep as floats: with the peak known, one more pass keeps only bytes.
    return scalePass(from, sampleCount, valueCount, *pass->peak(), messages);
}

}  // namespace tenvik
