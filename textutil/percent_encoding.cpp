/*
 * Percent-encodes text by separate routes that keep no state between calls. customPercEnc looks up
 * whole characters in a table, while strUt_getPercentEncoding and pEnc share a byte-wise encoder
 * and differ only in the marks they let through. The other functions are replacements made by
 * searchAndReplace, in one case after an optional path normalization.
 */
#include "textutil/percent_encoding.h"

#include "textutil/graphemes.h"
#include "textutil/replace.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace textutil {

namespace {

// The argument is one whole character, so "=" carrying a combining mark matches no entry and stays
// as it is. The result views either the static table or the argument, so use it while the
// argument's text is alive.
std::string_view customEscape(std::string_view character) {
    static constexpr std::pair<std::string_view, std::string_view> table[] = {
        {"\"", "%22"}, {"%", "%25"}, {"&", "%26"},    {",", "%2C"}, {";", "%3B"}, {"=", "%3D"},
        {"?", "%3F"},  {"@", "%40"}, {"©", "%C2%A9"}, {"*", "%2A"}, {"+", "%2B"}, {"#", "%23"},
    };
    for (const auto& [plain, escaped] : table) {
        if (character == plain) {
            return escaped;
        }
    }
    return character;
}

bool isAlphanumericAscii(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::string percentEncoded(std::string_view s, std::string_view allowedMarks) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string result;
    for (char c : s) {
        // Unsigned, so that byte >> 4 stays within 0 to 15 for bytes above 0x7F: "é" in its
        // two-byte form C3 A9 becomes "%C3%A9".
        const auto byte = static_cast<unsigned char>(c);
        if (isAlphanumericAscii(byte) || allowedMarks.find(c) != std::string_view::npos) {
            result += c;
        } else {
            result += '%';
            result += hex[byte >> 4];
            result += hex[byte & 0x0F];
        }
    }
    return result;
}

std::string normalizedAbsolutePath(std::string_view s) {
    std::filesystem::path path{std::string(s)};
    if (path.is_relative()) {
        std::error_code error;
        const std::filesystem::path current = std::filesystem::current_path(error);
        // Without a readable current folder the path stays relative but is still normalized.
        if (!error) {
            path = current / path;
        }
    }
    // Works on the text alone: symbolic links are not followed and the path need not exist.
    std::string normal = path.lexically_normal().string();
    // The size test keeps the root "/" from becoming empty.
    while (normal.size() > 1 && normal.back() == '/') {
        normal.pop_back();
    }
    return normal;
}

}  // namespace

std::string customPercEnc(std::string_view s, [[maybe_unused]] bool enableSingleQuotes) {
    const Graphemes chars(s);
    std::string result;
    for (int i = 0; i < chars.size(); ++i) {
        result += customEscape(chars.at(i));
    }
    return result;
}

std::string customPercEnc25207(std::string_view s, bool fileUrl) {
    const std::string source = fileUrl ? normalizedAbsolutePath(s) : std::string(s);
    return searchAndReplace(source, "%2520", "%20");
}

std::string strUt_getPercentEncoding(std::string_view s) {
    // "%" is not among the marks, so text that is already encoded is encoded again: "%20" becomes
    // "%2520". The same holds for pEnc.
    return percentEncoded(s, "-._~!$&'()*+,;=:[]");
}

std::string pEnc(std::string_view s) {
    return percentEncoded(s, "-._~!$&'()*+,;=:@/?");
}

std::string strUt_deAmpersand(std::string_view s) {
    return searchAndReplace(s, "&", "%26");
}

}  // namespace textutil
