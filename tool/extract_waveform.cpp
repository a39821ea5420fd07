#include "tool/extract_waveform.h"

#include <variant>

#include "tool/audio_source.h"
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

// One decoding pass over the file, following the steps `estimate` allows (the container's stated
// duration when none is given). Absent after reporting a failure.
std::optional<StreamingReducer> reducePass(const std::filesystem::path& from,
                                           std::int64_t sampleCount,
                                           const std::optional<ValueCountEstimate>& estimate,
                                           std::ostream& messages) {
    auto opened = AudioSource::open(from);
    if (const auto* failure = std::get_if<SourceFailure>(&opened)) {
        reportFailure(*failure, messages);
        return std::nullopt;
    }
    auto& source = std::get<AudioSource>(opened);
    StreamingReducer reducer(sampleCount, estimate ? estimate : source.expectedValueCount());
    if (!source.decode([&reducer](std::span<const float> values) { reducer.add(values); })) {
        reportReadFailure(messages);
        return std::nullopt;
    }
    return reducer;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> extractWaveform(const std::filesystem::path& from,
                                                         std::int64_t sampleCount,
                                                         std::ostream& messages) {
    if (sampleCount <= 0) {
        return std::nullopt;
    }
    const auto first = reducePass(from, sampleCount, std::nullopt, messages);
    if (!first) {
        return std::nullopt;
    }
    if (auto bytes = first->bytes()) {
        return bytes;
    }
    // The track's length was not what the container stated: decode again knowing it exactly.
    const auto second =
        reducePass(from, sampleCount, ValueCountEstimate{first->valueCount(), 0}, messages);
    if (!second) {
        return std::nullopt;
    }
    auto bytes = second->bytes();
    if (!bytes) {
        // The file changed between the two passes.
        reportReadFailure(messages);
    }
    return bytes;
}

}  // namespace tenvik
