#include "tool/extract_waveform.h"

#include <utility>
#include <variant>

#include "tool/audio_source.h"
#include "tool/sparse_reduction.h"
#include "tool/streaming_reduction.h"

namespace tenvik {
namespace {

// What a file says of its track's values before it is decoded (AudioSource::claimsValues).
enum class Claim { values, none };

// The reader status a failed read reports.
constexpr int readFailedStatus = 3;

// Why a later pass gave another length than the first.
constexpr const char* fileChanged = "the file changed while it was read";

// Writes the line a file without a usable track gives and returns the failure.
Extraction reportFailure(const SourceFailure& failure, std::ostream& messages) {
    switch (failure.reason) {
        case SourceFailure::Reason::noAudioTrack:
            return unreadableTrack(failure.description, messages);
        case SourceFailure::Reason::decoderUnavailable:
            messages << "Error creating AVAssetReader: " << failure.description << '\n';
            return {std::nullopt, "no usable decoder: " + failure.description};
    }
    return {std::nullopt, failure.description};
}

// Writes the line a read that stopped short gives and returns the failure, `why` it stopped.
Extraction reportReadFailure(const std::string& why, std::ostream& messages) {
    messages << "Failed to read audio data: " << readFailedStatus << '\n';
    return {std::nullopt, "decoding failed: " + why};
}

// Why a track that claims values gave none.
constexpr const char* noValues = "the track decoded to no values";

// What a file states of its track before it is decoded.
struct Stated {
    Claim claim = Claim::none;  // whether it claims values (AudioSource::claimsValues)
    int sampleRate = 0;
    int channels = 0;
};

// The waveform made of `bytes`, computed over `valueCount` values; a read failure instead when
// there are none though the file claimed values, as a whole decode that stops before any value
// says.
Extraction finished(std::vector<std::uint8_t> bytes, std::int64_t valueCount, const Stated& stated,
                    std::ostream& messages) {
    if (bytes.empty() && stated.claim == Claim::values) {
        return reportReadFailure(noValues, messages);
    }
    return {std::move(bytes), {}, {stated.sampleRate, stated.channels, valueCount}};
}

// Opens `from`, or reports why it cannot be read.
std::variant<AudioSource, Extraction> openTrack(const std::filesystem::path& from,
                                                std::ostream& messages,
                                                Decoding decoding = Decoding::sequential) {
    auto opened = AudioSource::open(from, decoding);
    if (const auto* failure = std::get_if<SourceFailure>(&opened)) {
        return reportFailure(*failure, messages);
    }
    return std::move(std::get<AudioSource>(opened));
}

// One decoding pass over the file, following the steps `estimate` allows (the container's stated
// duration when none is given); or the failure it reported.
std::variant<StreamingReducer, Extraction> reducePass(
    const std::filesystem::path& from, std::int64_t sampleCount,
    const std::optional<ValueCountEstimate>& estimate, std::ostream& messages) {
    auto opened = openTrack(from, messages);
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
                     const Found& found, const Stated& stated, std::ostream& messages) {
    auto opened = openTrack(from, messages);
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
                           std::ostream& messages) {
    if (sampleCount <= 0) {
        return {};
    }
    Stated stated;
    {
        auto opened = openTrack(from, messages, Decoding::packetByPacket);
        if (auto* failure = std::get_if<Extraction>(&opened)) {
            return std::move(*failure);
        }
        AudioSource& source = std::get<AudioSource>(opened);
        stated = {.claim = source.claimsValues() ? Claim::values : Claim::none,
                  .sampleRate = source.sampleRate(),
                  .channels = source.channels()};
        if (auto waveform = sparseWaveform(source, sampleCount)) {
            return finished(std::move(waveform->bytes), waveform->valueCount, stated, messages);
        }
    }
    auto firstPass = reducePass(from, sampleCount, std::nullopt, messages);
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
            reducePass(from, sampleCount, ValueCountEstimate{valueCount, 0}, messages);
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
    return scalePass(from, sampleCount, {valueCount, *peak}, stated, messages);
}

}  // namespace tenvik
