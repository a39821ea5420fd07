/*
 * Turns the outcome of one extraction into one line of JSON Lines text. batchResult joins an
 * extraction with the line it printed, and batchLine later puts that together with the file's
 * name, leaving the name to fileField, the messages to jsonString and the length to durationText.
 * The functions share no mutable state.
 */
#include "tool/batch_lines.h"

#include <charconv>
#include <span>
#include <utility>

#include "tool/waveform_json.h"

namespace tenvik {
namespace {

constexpr std::string_view hexDigits = "0123456789abcdef";

// The length of the UTF-8 sequence that starts at `text[at]`; 0 when none starts there.
std::size_t sequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        return 1;
    }
    // Bytes 0x80 to 0xC1 and 0xF5 to 0xFF match no branch below: they are continuation bytes,
    // leads of overlong two-byte forms, or leads of values past U+10FFFF.
    std::size_t length = 0;
    unsigned char low = 0x80;   // the range of the second byte, narrowed where overlong forms,
    unsigned char high = 0xBF;  // surrogates or values past U+10FFFF would begin
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The length is tested first, so text cut off inside a sequence is never read past its end:
    // "\xE2\x82" at 0 wants 3 bytes, has 2 and gives 0.
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

}  // namespace

std::string jsonString(std::string_view text) {
    std::string json = "\"";
    for (const char c : text) {
        // Where char is signed, a byte such as 0xC3 would be negative and pass for a control
        // character without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20) {
            json += "\\u00";
            json += hexDigits[byte >> 4];
            json += hexDigits[byte & 0x0F];
        } else {
            json += c;
        }
    }
    json += '"';
    return json;
}

bool isUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = sequenceLength(text, at);
        if (length == 0) {
            return false;
        }
        // The length is at least 1 here, so the loop ends; empty text never enters it and counts
        // as UTF-8.
        at += length;
    }
    return true;
}

std::string fileField(std::string_view name) {
    if (isUtf8(name)) {
        return jsonString(name);
    }
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(name.data()),
                                              name.size());
    return R"({"bytes": ")" + encodeBase64(bytes) + "\"}";
}

BatchResult batchResult(Extraction extraction, std::string_view printed) {
    if (!printed.empty() && printed.back() == '\n') {
        printed.remove_suffix(1);
    }
    return {std::move(extraction.bytes), std::string(printed), std::move(extraction.failure),
            extraction.track};
}

std::string durationText(const TrackFacts& track) {
    if (track.sampleRate <= 0 || track.channels <= 0) {
        return "0";
    }
    // The inner division is between whole numbers and gives the values per channel: 132300 / 2 =
    // 66150, then 66150 / 44100 = 1.5.
    const double seconds = static_cast<double>(track.valueCount / track.channels) /
                           static_cast<double>(track.sampleRate);
    // Plain decimals, never an exponent: 1 / (2^31 - 1) s, the shortest a frame can last, takes
    // 27 characters; 2^63 s, beyond the longest track, 19.
    char text[64];
    const auto end =
        std::to_chars(std::begin(text), std::end(text), seconds, std::chars_format::fixed).ptr;
    // to_chars writes no terminating NUL, so the end pointer sets the length.
    return {std::begin(text), end};
}

std::string batchLine(std::string_view name, const BatchResult& result, InfoFields info) {
    std::string line = R"({"file": )" + fileField(name);
    if (result.bytes) {
        line += R"(, "points": )" + waveformJson(*result.bytes);
        if (info == InfoFields::included) {
            const TrackFacts& track = result.track;
            line += R"(, "sampleRate": )" + std::to_string(track.sampleRate) + R"(, "channels": )" +
                    std::to_string(track.channels) + R"(, "frames": )" +
                    std::to_string(track.valueCount) + R"(, "duration": )" + durationText(track);
        }
    } else {
        // An empty error means nothing was printed, and the field is dropped; the reason is
        // written for every failure.
        if (!result.error.empty()) {
            line += R"(, "error": )" + jsonString(result.error);
        }
        line += R"(, "reason": )" + jsonString(result.reason);
    }
    line += "}\n";
    return line;
}

}  // namespace tenvik
