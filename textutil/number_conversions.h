#pragma once
// Conversions between integers and floating-point numbers. Integers are 64-bit, so the
// operations on integers and on 64-bit integers are one set. Every conversion of a double or float
// to an integer truncates towards zero and is defined for every input: values beyond the 64-bit
// range are clamped to it and not-a-number gives 0.

#include <cstdint>
#include <utility>

namespace textutil {

// The integer part of x (truncation towards zero), clamped into the 64-bit range; 0 for
// not-a-number.
std::int64_t integerPart(double x);
std::int64_t integerPart(float x);

// The integer part (`int`).
std::int64_t toInt(double x);
// The integer itself (`int` of a 64-bit integer).
std::int64_t toInt(std::int64_t n);
// n as a double (`double`).
double toDouble(std::int64_t n);
// n as a 16-, 32- or 64-bit integer (`int16`, `int32`, `int64`), clamped into that type's range.
std::int16_t toInt16(std::int64_t n);
std::int32_t toInt32(std::int64_t n);
std::int64_t toInt64(std::int64_t n);

// A count of minutes (`minutes`, `mins`) or hours in seconds: n x 60 or n x 3600, clamped into
// the 64-bit range.
std::int64_t minutes(std::int64_t n);
std::int64_t mins(std::int64_t n);
std::int64_t hours(std::int64_t n);

// Whether x is an integer within the 64-bit range (so its integer text is exact).
bool isInt(double x);
// The remainder of x divided by 1.0, with the sign of x.
double fractionalPart(double x);
// The integer part of fractionalPart(x) x 10.
std::int64_t fractional1(double x);
// The integer part of x and its fraction (fractionalPart).
std::pair<std::int64_t, double> split(double x);
// x truncated to max(digits, 1) decimals: the integer part of x x 10^d divided by 10^d. It does
// not round.
double round(double x, int digits);
// The first max(digits, 1) digits of the fraction of x as an integer.
std::int64_t intRound(double x, int digits);

// a / b as a double (`Double(a, of: b)`).
double doubleOf(std::int64_t a, std::int64_t b);
// The overall progress when item index of total is percentage done: p x (1 / t) + i / t
// (`Double(percentage:inIndex:ofTotal:)`).
double doublePercentage(double percentage, std::int64_t inIndex, std::int64_t ofTotal);
// The progress of sub-item subIndex of subTotal, percentage done, inside item index of total
// (`Double(percentage:ofSubIndex:ofSubTotal:inIndex:ofTotal:)`).
double doublePercentage(double percentage, std::int64_t ofSubIndex, std::int64_t ofSubTotal,
                        std::int64_t inIndex, std::int64_t ofTotal);

}  // namespace textutil
