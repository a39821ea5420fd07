#pragma once
// Numbers read back out of loose text, and the filters of numeric input fields.

#include "textutil/string_lists.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace textutil {

// The digits of s (and its "." characters when decimals), everything else dropped.
//   onlyNumbers("a1.5b") == "15"
//   onlyNumbers("a1.5b", true) == "1.5"
std::string onlyNumbers(std::string_view s, bool decimals = false);

// The digits of s read as a decimal integer (`int`); nothing when no digit remains or the number
// does not fit in 64 bits.
//   toInt("12.5") == 125
//   toInt("-7") == 7
//   toInt("abc") == std::nullopt
std::optional<std::int64_t> toInt(std::string_view s);
// The digits and points of s read as a double; nothing when they do not read (no digit, two
// points). A number too large for a double reads as +infinity.
//   toDouble("x12.5") == 12.5
//   toDouble("3,5") == 35.0
//   toDouble("1.2.3") == std::nullopt
std::optional<double> toDouble(std::string_view s);

// The integer's pad2, pad3 or pad when s has an integer (toInt); otherwise s unchanged.
//   pad("n5", 4) == "0005"
//   pad2("abc") == "abc"
std::string pad2(std::string_view s);
std::string pad3(std::string_view s);
std::string pad(std::string_view s, int width);

// Whether the lower-cased s is "true", "yes", "1" or "ok".
bool strUt_getBooleanValue(std::string_view s);

// The runs of digits and points of s, each read as a double; 0 for a run that does not read
// (such as "1.2.3").
//   strUt_doubleList("1.2.3 and 4") == {0.0, 4.0}
std::vector<double> strUt_doubleList(std::string_view s);

// Filters for numeric input fields.
struct strUt_filter {
    // The characters "-0123456789" of s, or "0" when none remains.
    static std::string intField(std::string_view s);
    // s with every "," made ".", then its characters "-0123456789.", or "0" when none remains.
    static std::string floatField(std::string_view s);
};

}  // namespace textutil
