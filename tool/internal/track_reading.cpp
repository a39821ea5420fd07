/*
 * Opens a track for the waveform extractions and turns a failure into an Extraction that carries
 * the reason. openTrack gives either the source or that failure, so a caller must check which one
 * it holds. statedBy notes what the source claims before decoding, and finished weighs the claim
 * against the bytes that came out.
 */
#include "tool/internal/track_reading.h"

#include <utility>

namespace tenvik {
namespace {

// The reader status a failed read reports.
constexpr int readFailedStatus = 3;

// Why a track that claims values gave none.
constexpr const char* noValues = "the track decoded to no values";

// Writes the line a file without a usable track gives and returns the failure.
Extraction reportFailure(const SourceFailure& failure, std::ostream& messages) {
    switch (failure.reason) {
        case SourceFailure::Reason::noAudioTrack:
            return unreadableTrack(failure.description, messages);
        case SourceFailure::Reason::decoderUnavailable:
            messages << "Error creating AVAssetReader: " << failure.description << '\n';
            return {std::nullopt, "no usable decoder: " + failure.description};
    }
    // Reached only for a reason outside the cases above; no line is written then.
    return {std::nullopt, failure.description};
}

}  // namespace

Extraction reportReadFailure(const std::string& why, std::ostream& messages) {
    messages << "Failed to read audio data: " << readFailedStatus << '\n';
    return {std::nullopt, "decoding failed: " + why};
}

Stated statedBy(const AudioSource& source) {
    return {.claim = source.claimsValues() ? Claim::values : Claim::none,
            .sampleRate = source.sampleRate(),
            .channels = source.channels()};
}

Extraction finished(std::vector<std::uint8_t> bytes, std::int64_t valueCount, const Stated& stated,
                    std::ostream& messages) {
    // Empty bytes are a failure only when the file claimed values. A track that claimed none gives
    // an empty waveform with its rate and channels.
    if (bytes.empty() && stated.claim == Claim::values) {
        return reportReadFailure(noValues, messages);
    }
    return {std::move(bytes), {}, {stated.sampleRate, stated.channels, valueCount}};
}

std::variant<AudioSource, Extraction> openTrack(const std::filesystem::path& from,
                                                std::ostream& messages, Decoding decoding,
                                                DecoderThreads threads) {
    auto opened = AudioSource::open(from, decoding, threads);
    if (const auto* failure = std::get_if<SourceFailure>(&opened)) {
        return reportFailure(*failure, messages);
    }
    // Moved out of the local variant, so the caller becomes the source's owner.
    return std::move(std::get<AudioSource>(opened));
}

}  // namespace tenvik
