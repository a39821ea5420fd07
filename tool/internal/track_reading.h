#pragma once
// What the waveform extractions share: opening the track and the lines and failures of a track
// that cannot be read.

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "tool/audio_source.h"
#include "tool/extract_waveform.h"

namespace tenvik {

// What a file says of its track's values before it is decoded (AudioSource::claimsValues).
enum class Claim { values, none };

// Why a later pass gave another length than the first.
inline constexpr const char* fileChanged = "the file changed while it was read";

// Opens `from`, or writes the line of why it cannot be read to `messages` and returns that
// failure: "Failed to load audio track." or "Error creating AVAssetReader: <description>".
std::variant<AudioSource, Extraction> openTrack(
    const std::filesystem::path& from, std::ostream& messages,
    Decoding decoding = Decoding::sequential,
    DecoderThreads threads = DecoderThreads::asManyAsUseful);

// Writes the line of a read that stopped short ("Failed to read audio data: 3") and returns the
// failure, `why` it stopped.
Extraction reportReadFailure(const std::string& why, std::ostream& messages);

// What a file states of its track before it is decoded.
struct Stated {
    Claim claim = Claim::none;  // whether it claims values (AudioSource::claimsValues)
    int sampleRate = 0;
    int channels = 0;
};

// What `source` states of its track.
Stated statedBy(const AudioSource& source);

// The waveform made of `bytes`, computed over `valueCount` values; a read failure instead when
// there are none though the file claimed values, as a whole decode that stops before any value
// says.
Extraction finished(std::vector<std::uint8_t> bytes, std::int64_t valueCount, const Stated& stated,
                    std::ostream& messages);

}  // namespace tenvik
