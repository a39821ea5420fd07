#pragma once
// The waveform's output form: its bytes as one JSON string of Base64 text.

#include <cstdint>
#include <ostream>
#include <span>
#include <string>

namespace tenvik {

// Standard Base64 (RFC 4648: "+" and "/", "=" padding, no line breaks).
std::string encodeBase64(std::span<const std::uint8_t> bytes);

// The bytes as a JSON string: their Base64 text in double quotes, each "/" written as "\/".
// waveformJson({0, 255, 127}) == R"("AP9\/")"
std::string waveformJson(std::span<const std::uint8_t> bytes);

// Writes waveformJson(bytes) to `out` piece by piece, never holding the whole text.
void writeWaveformJson(std::span<const std::uint8_t> bytes, std::ostream& out);

}  // namespace tenvik
