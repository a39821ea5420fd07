/*
 * Turns a float or double into its shortest round-trip text. Both overloads pass their own upper
 * limit to one template, which gets scientific notation from std::to_chars, splits it into sign,
 * digits and exponent, and lays these out again in plain or exponent notation.
 */
#include "textutil/shortest_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace textutil {

namespace {

// Formats the shortest round-trip digits of value; exponent notation below 1e-4 and from
// exponentFrom (the first magnitude whose integers are no longer all exact) up.
template <typename Number>
std::string formatShortest(Number value, Number exponentFrom) {
    // NaN and infinity must leave first, because the parsing below relies on an 'e' in the text.
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    char buffer[64];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view scientific(buffer, static_cast<std::size_t>(written.ptr - buffer));
    const std::size_t e = scientific.find('e');
    // The sign is read from the text, not from value < 0, so that negative zero gives "-0.0".
    const bool negative = scientific.front() == '-';
    std::string digits;
    for (char c : scientific.substr(negative ? 1 : 0, e - (negative ? 1 : 0))) {
        if (c != '.') {
            digits += c;
        }
    }
    const int exponent = std::atoi(std::string(scientific.substr(e + 1)).c_str());
    const Number magnitude = std::fabs(value);
    std::string text = negative ? "-" : "";
    // Zero is below 1e-4 but belongs in plain notation, hence the separate test.
    if (magnitude != 0 && (magnitude < Number(1e-4) || magnitude >= exponentFrom)) {
        text += digits.substr(0, 1);
        if (digits.size() > 1) {
            text += "." + digits.substr(1);
        }
        const int shown = std::abs(exponent);
        text += exponent < 0 ? "e-" : "e+";
        // Pads the exponent to two digits: 5 becomes "05", 100 stays as it is.
        text += (shown < 10 ? "0" : "") + std::to_string(shown);
        return text;
    }
    if (exponent < 0) {
        // 0.0025 has digits "25" and exponent -3, so two zeros follow the point.
        text += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        return text;
    }
    const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
    // 1500 has digits "15" and four integer places, giving "1500.0"; 12.75 has "1275" and two,
    // giving "12.75".
    if (digits.size() <= integerDigits) {
        text += digits + std::string(integerDigits - digits.size(), '0') + ".0";
    } else {
        text += digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
    }
    return text;
}

}  // namespace

std::string shortestText(float value) {
    // The limit needs the f suffix: both arguments must deduce the same Number.
    return formatShortest(value, 16777216.0f);
}

std::string shortestText(double value) {
    return formatShortest(value, 9007199254740992.0);
}

}  // namespace textutil
