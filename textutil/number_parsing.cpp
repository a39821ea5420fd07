#include "textutil/number_parsing.h"

#include "textutil/number_text.h"
#include "textutil/replace.h"
#include "textutil/unicode_forms.h"

#include <charconv>
#include <limits>
#include <system_error>

namespace textutil {

namespace {

constexpr std::string_view digits = "0123456789";
constexpr std::string_view decimalCharacters = "0123456789.";

// Digits and points read as a double, the whole text or nothing.
std::optional<double> readDouble(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    // Parsing stops at a second point, so "1.2.3" leaves ptr short of the end and the whole text
    // is refused.
    if (ptr != end || text.empty()) {
        return std::nullopt;
    }
    // from_chars leaves value untouched here and does not tell too large from too small. The text
    // has no exponent, so a nonzero digit before the point means too large; otherwise the number
    // is a tiny fraction and reads as 0.
    if (error == std::errc::result_out_of_range) {
        const std::string_view whole = text.substr(0, text.find('.'));
        const bool large = whole.find_first_not_of('0') != std::string_view::npos;
        return large ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return error == std::errc() ? std::optional<double>(value) : std::nullopt;
}

std::string fieldOrZero(std::string text) {
    return text.empty() ? "0" : text;
}

}  // namespace

std::string onlyNumbers(std::string_view s, bool decimals) {
    return accept(s, decimals ? decimalCharacters : digits);
}

std::optional<std::int64_t> toInt(std::string_view s) {
    const std::string text = onlyNumbers(s);
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    // An overflowing number is refused through error rather than clamped.
    if (text.empty() || ptr != end || error != std::errc()) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> toDouble(std::string_view s) {
    return readDouble(onlyNumbers(s, true));
}

std::string pad2(std::string_view s) {
    const auto n = toInt(s);
    // Only the digits survive a successful read: "a7" becomes "07", while "abc" comes back as it
    // is.
    return n ? pad2(*n) : std::string(s);
}

std::string pad3(std::string_view s) {
    const auto n = toInt(s);
    return n ? pad3(*n) : std::string(s);
}

std::string pad(std::string_view s, int width) {
    const auto n = toInt(s);
    return n ? pad(*n, width) : std::string(s);
}

bool strUt_getBooleanValue(std::string_view s) {
    const std::string lower = lowercased(s);
    return lower == "true" || lower == "yes" || lower == "1" || lower == "ok";
}

std::vector<double> strUt_doubleList(std::string_view s) {
    std::vector<double> values;
    for (const std::string& run : strUt_getSubstrings(s, decimalCharacters)) {
        // A run that does not read still gets an entry, so values stay aligned with the runs: "1.5
        // 3.4.5 20" gives 1.5, 0, 20.
        values.push_back(readDouble(run).value_or(0));
    }
    return values;
}

std::string strUt_filter::intField(std::string_view s) {
    return fieldOrZero(strUt_acceptChars(s, "-" + std::string(digits)));
}

std::string strUt_filter::floatField(std::string_view s) {
    // Commas must become points before the filter, which would otherwise drop them and turn "3,5"
    // into "35".
    return fieldOrZero(strUt_acceptChars(strUt_searchAndReplace(s, ",", "."),
                                         "-" + std::string(decimalCharacters)));
}

}  // namespace textutil
