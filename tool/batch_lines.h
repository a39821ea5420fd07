#pragma once
// The lines of Tenvik's batch form: one JSON object a file, in JSON Lines.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    std::string error;   // the line the single-file form prints on standard output, if any
    std::string reason;  // why, as the single-file form's line on standard error gives it
};

// The batch line of `name`, newline included:
//   {"file": "a.wav", "points": "AP9\/"}
//   {"file": "b.wav", "error": "Failed to load audio track.", "reason": "No such file or
//   directory"}
// "error" is left out when the failure printed no line.
std::string batchLine(std::string_view name, const BatchResult& result);

}  // namespace tenvik
