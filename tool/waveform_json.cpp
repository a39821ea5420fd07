/*
 * Encodes bytes as Base64 and writes them between quotes with slashes escaped, one bounded piece
 * at a time. The string version runs the same writer into a string stream, so both forms give
 * identical text. Empty input yields just the two quotes.
 */
#include "tool/waveform_json.h"

#include <algorithm>
#include <sstream>
#include <string_view>
#include <utility>

namespace tenvik {
namespace {

constexpr std::string_view base64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Bytes encoded at a time: a multiple of 3, so that no piece but the last is padded.
constexpr std::size_t jsonPieceBytes = 3 * 16384;

}  // namespace

std::string encodeBase64(std::span<const std::uint8_t> bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t available = bytes.size() - i;
        // Missing bytes of the last group count as zero bits: a lone 255 gives the group 0xFF0000
        // and the text "/w==".
        const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) |
                                    (available > 1 ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                                    (available > 2 ? std::uint32_t{bytes[i + 2]} : 0);
        for (std::size_t digit = 0; digit < 4; ++digit) {
            // One byte fills two digits, two fill three and three fill all four; the remaining
            // places are padding.
            const bool present = digit <= available;
            text += present ? base64Alphabet[(group >> (18 - 6 * digit)) & 0x3F] : '=';
        }
    }
    return text;
}

std::string waveformJson(std::span<const std::uint8_t> bytes) {
    std::ostringstream json;
    writeWaveformJson(bytes, json);
    return std::move(json).str();
}

void writeWaveformJson(std::span<const std::uint8_t> bytes, std::ostream& out) {
    out << '"';
    std::string piece;
    for (std::size_t i = 0; i < bytes.size(); i += jsonPieceBytes) {
        piece.clear();
        for (const char c :
             encodeBase64(bytes.subspan(i, std::min(jsonPieceBytes, bytes.size() - i)))) {
            // Escaping comes after encoding, so a piece can grow beyond its Base64 length.
            if (c == '/') {
                piece += '\\';
            }
            piece += c;
        }
        out << piece;
    }
    out << '"';
}

}  // namespace tenvik
