#pragma once
// The waveform's output form: its bytes as one JSON string of Base64 text.

#include <cstdint>
#include <span>
#include <string>

namespace tenvik {

// Standard Base64 (RFC 4648: "+" and "/", "=" padding, no line breaks).
std::string encodeBase64(std::span<const std::uint8_t> bytes);

// The bytes as a JSON string: their Base64 text in double quotes, each "/" written as "\/".
std::string waveformJson(std::span<const std::uint8_t> bytes);

}  // namespace tenvik
