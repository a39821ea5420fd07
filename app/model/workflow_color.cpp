/*
 * Converts a workflow's colour between its four 8-bit components and hexadecimal text. The JSON
 * functions only wrap the text ones, so the format is decided in toHex and fromHex alone. Reading
 * accepts more than writing produces, such as lower-case digits or a missing "#".
 */
#include "model/workflow_color.h"

#include <QString>

namespace {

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

std::string WorkflowColor::toHex() const {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text = "#";
    // The high half of a component goes first: 149 is 0x95, so 149 >> 4 picks '9' and 149 & 0x0F
    // picks '5'.
    for (const std::uint8_t component : {red, green, blue, alpha}) {
        text.push_back(kHex[component >> 4]);
        text.push_back(kHex[component & 0x0F]);
    }
    return text;
}

std::optional<WorkflowColor> WorkflowColor::fromHex(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '#') {
        text.remove_prefix(1);
    }
    if (text.size() != 6 && text.size() != 8) {
        return std::nullopt;
    }
    // Alpha starts at 255, so six digits, which fill only the first three components, give an
    // opaque colour. The size check above leaves an even count, so text[i + 1] stays in range.
    std::uint8_t components[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const auto high = hexDigit(text[i]);
        const auto low = hexDigit(text[i + 1]);
        if (!high || !low) {
            return std::nullopt;
        }
        components[i / 2] = static_cast<std::uint8_t>(*high * 16 + *low);
    }
    return WorkflowColor{.red = components[0],
                         .green = components[1],
                         .blue = components[2],
                         .alpha = components[3]};
}

QJsonValue WorkflowColor::toJson() const {
    return QString::fromStdString(toHex());
}

std::optional<WorkflowColor> WorkflowColor::fromJson(const QJsonValue& json) {
    if (!json.isString()) {
        return std::nullopt;
    }
    return fromHex(json.toString().toStdString());
}
