/*
 * Builds display texts for numbers from three sources: fixed decimals from strUt_doubleToString,
 * shortest forms from shortestText, and whole numbers from integerPart with string. Many public
 * functions are thin layers that pick a decimal count or a fallback for special values. Where size
 * decides the form, limits are tested in ascending order, so each branch relies on the earlier
 * ones having failed, and negative numbers take the first branch.
 */
#include "textutil/number_text.h"

#include "textutil/graphemes.h"
#include "textutil/number_conversions.h"
#include "textutil/shortest_text.h"
#include "textutil/su.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace textutil {

namespace {

// The smallest positive double, 2^-1074, has exactly this many decimals.
constexpr int mostDecimals = 1074;

bool isNumber(double x) {
    return std::isfinite(x);
}

// The suffixed forms of bigNumbers for a million and more, with `places` decimals.
std::string largeCount(std::int64_t n, int places) {
    // The caller has already handled everything below a million. 2,560,000 gives "2.6 M" with one
    // place and "2.56 M" with two.
    const double value = static_cast<double>(n);
    if (n < 1'000'000'000) {
        return strUt_doubleToString(value / 1e6, places) + " M";
    }
    if (n < 1'000'000'000'000) {
        return strUt_doubleToString(value / 1e9, places) + " G";
    }
    return strUt_doubleToString(value / 1e12, places) + " T";
}

std::string bigNumbersWith(std::int64_t n, int places) {
    if (n < 1000) {
        return string(n);
    }
    // Below 10,000 no digit is lost: 1234 gives "1.234 k". From there on integer division cuts, so
    // 45,678 gives "45 k".
    if (n < 10'000) {
        return shortestText(static_cast<double>(n) / 1000) + " k";
    }
    if (n < 1'000'000) {
        return string(n / 1000) + " k";
    }
    return largeCount(n, places);
}

// "-" for the special values, the integer text for an integer, otherwise x truncated to
// `digits` decimals.
std::string smartTruncated(double x, int digits) {
    if (!isNumber(x)) {
        return "-";
    }
    // Tested before truncating so that a whole number shows no decimals; 2.79 with one digit goes
    // on to round, which cuts it to 2.7.
    if (isInt(x)) {
        return string(integerPart(x));
    }
    return shortestText(round(x, digits));
}

std::string growth(std::int64_t p) {
    // A negative p brings its own sign from string, and 0 gets none.
    return (p >= 1 ? "+" : "") + string(p) + "%";
}

// (newValue - oldValue) x 100 / oldValue in integer division, each step clamped.
std::int64_t integerGrowth(std::int64_t newValue, std::int64_t oldValue) {
    using Limits = std::numeric_limits<std::int64_t>;
    // oldValue must not be 0; the caller checks that. From 120 to 150 the steps are 30, 3000 and
    // 25.
    std::int64_t difference = 0;
    if (__builtin_sub_overflow(newValue, oldValue, &difference)) {
        // The true difference is out of range, so comparing the operands gives its sign.
        difference = newValue > oldValue ? Limits::max() : Limits::min();
    }
    std::int64_t scaled = 0;
    if (__builtin_mul_overflow(difference, 100, &scaled)) {
        scaled = difference > 0 ? Limits::max() : Limits::min();
    }
    // The lowest 64-bit integer divided by -1 does not fit and would be undefined, so division by
    // -1 is done as a negation with that case clamped.
    if (oldValue == -1) {
        return scaled == Limits::min() ? Limits::max() : -scaled;
    }
    return scaled / oldValue;
}

}  // namespace

std::string strUt_doubleToString(double number, int decimalPlaces) {
    const int places = std::clamp(decimalPlaces, 0, mostDecimals);
    // The largest double has 309 digits before the point; with sign and point that stays under
    // 320, so to_chars cannot run out of room and its error needs no check.
    std::vector<char> buffer(static_cast<std::size_t>(places) + 320);
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number,
                                       std::chars_format::fixed, places);
    return std::string(buffer.data(), written.ptr);
}

std::string strUt_floatToString(float number, int decimalPlaces) {
    return strUt_doubleToString(static_cast<double>(number), decimalPlaces);
}

std::string string(std::int64_t n) {
    return std::to_string(n);
}

std::string string(double x) {
    return shortestText(x);
}

std::string bigNumbers(std::int64_t n) {
    return bigNumbersWith(n, 1);
}

std::string bigNumbers2Commas(std::int64_t n) {
    return bigNumbersWith(n, 2);
}

std::string pad2(std::int64_t n) {
    return strUt_pad2(n);
}

std::string pad3(std::int64_t n) {
    return strUt_pad3(n);
}

std::string pad(std::int64_t n, int width) {
    return strUt_padN(n, width);
}

std::string fixedComma1(double x) {
    // Only not-a-number becomes "-"; infinity passes through and reads "inf", unlike in the smart
    // forms.
    return std::isnan(x) ? "-" : strUt_doubleToString(x, 1);
}

std::string fixedComma2(double x) {
    return std::isnan(x) ? "-" : strUt_doubleToString(x, 2);
}

std::string fixedComma3(double x) {
    return std::isnan(x) ? "-" : strUt_doubleToString(x, 3);
}

std::string fixedComma4(double x) {
    return std::isnan(x) ? "-" : strUt_doubleToString(x, 4);
}

std::string smartComma(double x) {
    if (!isNumber(x)) {
        return "-";
    }
    // Precision shrinks as the value grows: 9.5 gives "9.50", 42.31 gives "42.3" and 512.9 gives
    // "512". Any negative value keeps two decimals.
    if (x < 10) {
        return strUt_doubleToString(x, 2);
    }
    if (x < 100) {
        return strUt_doubleToString(x, 1);
    }
    return string(integerPart(x));
}

std::string smartComma0(double x) {
    if (!isNumber(x)) {
        return "-";
    }
    return isInt(x) ? string(integerPart(x)) : smartComma(x);
}

std::string smartComma1(double x) {
    return smartTruncated(x, 1);
}

std::string smartComma2(double x) {
    return smartTruncated(x, 2);
}

std::string smartNullComma(double x) {
    std::string text = shortestText(x);
    // The size test comes first because size() - 2 would wrap around on a shorter text.
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, ".0") == 0) {
        text.resize(text.size() - 2);
    }
    return text;
}

std::string percentage1(double x) {
    return isNumber(x) ? strUt_doubleToString(x * 100, 1) + "%" : "0%";
}

std::string percentage(double x) {
    // Cuts where percentage1 rounds: 0.256 gives "25%" here and "25.6%" there.
    return isNumber(x) ? string(integerPart(x * 100)) + "%" : "0%";
}

std::string percentage1Or0(double x) {
    // x is a ratio, so the limit of 10 stands for 1000%. Not-a-number fails the test and still
    // ends as "0%" in percentage.
    return x < 10 ? percentage1(x) : percentage(x);
}

std::string intIfIsInt3(double x) {
    return isInt(x) ? string(integerPart(x)) : fixedComma3(x);
}

std::string simpleD(double x) {
    return strUt_doubleToString(x, 1);
}

std::string perc(float f, int decimalDigits, bool addSymbol) {
    return strUt_getPercentageString(static_cast<double>(f), decimalDigits, addSymbol);
}

std::string percentage(float f, bool plusSign) {
    return (plusSign ? "+" : "") + string(integerPart(f * 100.0f)) + "%";
}

std::string d10(float f) {
    // 2.46 goes through 24.6, 27.6 and 27 to "2.7".
    return shortestText(static_cast<float>(integerPart(f * 10.0f + 3.0f)) / 10.0f);
}

std::string strUt_getReadableNumber(std::int64_t n) {
    if (n < 1000) {
        return string(n);
    }
    if (n < 1'000'000) {
        // Rounds, unlike the thousands in bigNumbers: 12,345 gives "12.3k".
        return strUt_doubleToString(static_cast<double>(n) / 1000, 1) + "k";
    }
    return strUt_doubleToString(static_cast<double>(n) / 1e6, 1) + "M";
}

std::string strUt_numToString(double x) {
    return isInt(x) ? string(integerPart(x)) : shortestText(x);
}

std::string strUt_getPercentageString(double value, int decimalPlaces, bool addSymbol) {
    return strUt_doubleToString(value * 100, decimalPlaces) + (addSymbol ? "%" : "");
}

std::string strUt_increasePercentage(std::int64_t newValue, std::int64_t oldValue) {
    // Guards the integer division in integerGrowth.
    if (oldValue == 0) {
        return "-%";
    }
    return growth(integerGrowth(newValue, oldValue));
}

std::string strUt_increasePercentage(float newValue, float oldValue) {
    if (oldValue == 0) {
        return "-%";
    }
    return growth(integerPart((newValue - oldValue) * 100.0f / oldValue));
}

std::string strUt_zeroOneDigitDecimal(float f) {
    if (f < 10) {
        // Cuts instead of rounding: 3.78 gives 37 and then "3.7", while 12.9 gives "12" below.
        return shortestText(static_cast<float>(integerPart(f * 10.0f)) / 10.0f);
    }
    return string(integerPart(f));
}

std::string strUt_pad2(std::int64_t n) {
    return (n < 10 ? "0" : "") + string(n);
}

std::string strUt_pad3(std::int64_t n) {
    // The zeros add up across the two functions: 7 becomes "07" and then "007", and 42 becomes
    // "042".
    return (n < 100 ? "0" : "") + strUt_pad2(n);
}

std::string strUt_pad(std::string_view s, int n) {
    const int count = characterCount(s);
    // Returning here also keeps n - count from being negative, which the cast to std::size_t would
    // turn into a huge length.
    if (count > n) {
        return {};
    }
    return std::string(static_cast<std::size_t>(std::min(n - count, 35)), '0') + std::string(s);
}

std::string strUt_padN(std::int64_t n, int padN) {
    // Width 2 never loses a number: 123 stays "123", whereas 1234 at width 3 gives the empty
    // string.
    return padN == 2 ? strUt_pad2(n) : strUt_pad(string(n), padN);
}

// Divides by 1000 and moves up one unit until the value is below 1000: from level 0, 1,234,567
// passes 1234.567 and ends as "1.2M". Values below 10 show one decimal, larger ones are cut to an
// integer.
std::string SU::readableDecimal(double value, int level) {
    static constexpr std::string_view units[] = {"b", "k", "M", "G"};
    // 64 bits: a value climbs at most ~103 levels, so the count never overflows.
    for (std::int64_t current = level;; ++current) {
        // Levels outside the table, including a negative starting level, fall back to "b" instead
        // of indexing past it.
        const std::string_view unit =
            current >= 0 && current < 4 ? units[static_cast<std::size_t>(current)] : "b";
        // Infinity would never shrink by division, so this test is also what ends the loop for it.
        if (!std::isfinite(value) || value < 10) {
            return strUt_doubleToString(value, 1) + std::string(unit);
        }
        if (value < 1000) {
            return string(integerPart(value)) + std::string(unit);
        }
        value /= 1000;
    }
}

std::string SU::ratioPercentage(std::int64_t count, std::int64_t total, int decimalDigits) {
    return perc(static_cast<float>(count) / static_cast<float>(total), decimalDigits, true);
}

}  // namespace textutil
