#pragma once
// The lines of Tenvik's batch form: one JSON object a file, in JSON Lines.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tool/extract_waveform.h"

namespace tenvik {

// `text` as a JSON string, quotes included: '"' and '\' escaped, control characters as \uXXXX,
// everything else as it is. jsonString("a\"b\n") == R"("a\"b\u000a")"
std::string jsonString(std::string_view text);

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isUtf8(std::string_view text);

// The value of a line's "file" field: the name as a JSON string when it is UTF-8, otherwise
// {"bytes": "<Base64 of the name>"}. fileField("a\xff") == R"({"bytes": "Yf8="})"
std::string fileField(std::string_view name);

// What one file of a batch gave: its waveform, or the line and the reason of its failure.
struct BatchResult {
    std::optional<std::vector<std::uint8_t>> bytes;  // the waveform; absent when it failed
    std::string error;      // the line the single-file form prints on standard output, if any
    std::string reason;     // why, as the single-file form's line on standard error gives it
    TrackFacts track = {};  // what the waveform was computed over, when there is one
};

// The batch result of `extraction`, which printed `printed` (its line and newline, if any).
// batchResult(<no bytes, "no audio stream">, "Failed to load audio track.\n") gives the error
// "Failed to load audio track." and the reason "no audio stream".
[[nodiscard]] BatchResult batchResult(Extraction extraction, std::string_view printed);

// Whether a waveform's line also tells what it was computed over (--info).
enum class InfoFields { omitted, included };

// The track's length in seconds, in the shortest decimals (no exponent) that read back as the
// same double:
// durationText({.sampleRate = 44100, .channels = 2, .valueCount = 132300}) == "1.5"; "0" when the
// sample rate or channel count is unknown (0).
std::string durationText(const TrackFacts& track);

// The batch line of `name`, newline included:
//   {"file": "a.wav", "points": "AP9\/"}
//   {"file": "b.wav", "error": "Failed to load audio track.", "reason": "No such file or
//   directory"}
// "error" is left out when the failure printed no line. With InfoFields::included a waveform's
// line ends with what it was computed over, "frames" being the value count (every channel's):
//   {"file": "a.wav", "points": "AP9\/", "sampleRate": 44100, "channels": 2, "frames": 132300,
//   "duration": 1.5}
// and a failure's line stays as it is.
std::string batchLine(std::string_view name, const BatchResult& result,
                      InfoFields info = InfoFields::omitted);

}  // namespace tenvik
