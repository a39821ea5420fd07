/*
 * Converts colours between fractions, 8-bit components, hexadecimal text and JSON. The JSON
 * methods go through toHex() and fromHex(), so the text format is defined in one place. Reading
 * trims the text, checks its length and then decodes it in pairs of digits, giving no colour at
 * the first bad one.
 */
#include "vistrel/kz_color.h"

#include <algorithm>
#include <cmath>

namespace vistrel {

namespace {

// NaN becomes 0 before the clamp, which would let it through to the rounding. Example: 0.584 * 255
// = 148.92, which rounds to 149 (0x95).
std::uint8_t toByte(double component) {
    const double clamped = std::isnan(component) ? 0.0 : std::clamp(component, 0.0, 1.0);
    return static_cast<std::uint8_t>(std::lround(clamped * 255.0));
}

std::optional<int> hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return std::nullopt;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace

KZColor KZColor::fromRgba(double red, double green, double blue, double alpha) {
    return KZColor(toByte(red), toByte(green), toByte(blue), toByte(alpha));
}

std::string KZColor::toHex() const {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text = "#";
    // The high four bits come first: 149 is 0x95 and gives "9", then "5".
    for (const std::uint8_t component : {red_, green_, blue_, alpha_}) {
        text.push_back(kHex[component >> 4]);
        text.push_back(kHex[component & 0x0F]);
    }
    return text;
}

std::optional<KZColor> KZColor::fromHex(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '#') {
        text.remove_prefix(1);
    }
    // Only even lengths pass, so text[i + 1] in the loop below stays in range.
    if (text.size() != 6 && text.size() != 8) {
        return std::nullopt;
    }
    // Alpha starts at 255, so six digits leave the colour opaque: "#FF9500" gives 255, 149, 0,
    // 255.
    std::uint8_t components[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const auto high = hexDigit(text[i]);
        const auto low = hexDigit(text[i + 1]);
        if (!high || !low) {
            return std::nullopt;
        }
        components[i / 2] = static_cast<std::uint8_t>(*high * 16 + *low);
    }
    return KZColor(components[0], components[1], components[2], components[3]);
}

QJsonValue KZColor::toJson() const {
    return QString::fromStdString(toHex());
}

std::optional<KZColor> KZColor::fromJson(const QJsonValue& json) {
    if (!json.isString()) {
        return std::nullopt;
    }
    return fromHex(json.toString().toStdString());
}

}  // namespace vistrel
