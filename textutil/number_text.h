#pragma once
// Numbers written as short display texts: large counts with k, M, G and T, fixed and "smart"
// decimals, percentages, growth percentages and zero padding. Integers are 64-bit. Fixed-point
// texts ("%.1f" and the like) round to nearest and always use "." as the decimal point; the
// shortest text of a double or float is shortestText (shortest_text.h). An integer part is
// integerPart (number_conversions.h): defined for every input.

#include <cstdint>
#include <string>
#include <string_view>

namespace textutil {

// The number in the format "%.<decimalPlaces>f"; decimalPlaces is clamped into 0 ... 1074 (no
// double needs more). "nan", "inf" and "-inf" for the special values.
//   strUt_doubleToString(2.5, 0) == "2"   (to the nearest even)
//   strUt_floatToString(0.1f, 3) == "0.100"
std::string strUt_doubleToString(double number, int decimalPlaces);
std::string strUt_floatToString(float number, int decimalPlaces);

// Decimal text (`string` of an integer) and shortest text (`string` of a double).
std::string string(std::int64_t n);
std::string string(double x);

// n < 1000: its decimal text; n < 10,000: the shortest text of n / 1000 and " k"; n < 10^6:
// n / 1000 (integer division) and " k"; then "%.1f" of n in millions, milliards or billions
// with " M", " G" or " T".
//   bigNumbers(1234) == "1.234 k"
//   bigNumbers(12'345) == "12 k"
//   bigNumbers(1'234'567) == "1.2 M"
std::string bigNumbers(std::int64_t n);
// As bigNumbers, with "%.2f" for M, G and T.
//   bigNumbers2Commas(1'234'567) == "1.23 M"
std::string bigNumbers2Commas(std::int64_t n);

// strUt_pad2, strUt_pad3 and strUt_padN of n.
//   pad2(7) == "07"
//   pad2(-5) == "0-5"
std::string pad2(std::int64_t n);
std::string pad3(std::int64_t n);
std::string pad(std::int64_t n, int width);

// "-" for not-a-number; otherwise "%.1f" ... "%.4f" of x.
//   fixedComma1(2.35) == "2.4"
//   fixedComma4(-2) == "-2.0000"
std::string fixedComma1(double x);
std::string fixedComma2(double x);
std::string fixedComma3(double x);
std::string fixedComma4(double x);
// "-" for not-a-number or infinity; "%.2f" when x < 10, "%.1f" when x < 100, otherwise the
// integer part.
//   smartComma(3.14159) == "3.14"
//   smartComma(42.37) == "42.4"
//   smartComma(1234.9) == "1234"
std::string smartComma(double x);
// "-" for not-a-number or infinity; the integer text when isInt(x); otherwise smartComma.
std::string smartComma0(double x);
// "-" for not-a-number or infinity; the integer text when isInt(x); otherwise the shortest text
// of x truncated to 1 (or 2) decimals.
//   smartComma1(2.56) == "2.5"
//   smartComma2(2.567) == "2.56"
std::string smartComma1(double x);
std::string smartComma2(double x);
// The shortest text without a final ".0".
//   smartNullComma(2.5) == "2.5"
//   smartNullComma(3.0) == "3"
std::string smartNullComma(double x);
// "0%" for not-a-number or infinity; otherwise "%.1f" of x x 100 and "%".
std::string percentage1(double x);
// "0%" for not-a-number or infinity; otherwise the integer part of x x 100 and "%".
std::string percentage(double x);
// percentage1 when x < 10, otherwise percentage.
std::string percentage1Or0(double x);
// The integer text when isInt(x), otherwise fixedComma3.
//   intIfIsInt3(4.5) == "4.500"
std::string intIfIsInt3(double x);
// strUt_doubleToString of x with 1 decimal place.
std::string simpleD(double x);

// strUt_getPercentageString of f.
std::string perc(float f, int decimalDigits = 0, bool addSymbol = true);
// "+" when plusSign (also for a negative value), the integer part of f x 100 and "%".
//   percentage(-0.25f, true) == "+-25%"
std::string percentage(float f, bool plusSign = false);
// A text with one decimal: the integer part of f x 10 + 3.0, divided by 10, as shortest text
// (1.0 gives "1.3").
//   d10(2.5f) == "2.8"
std::string d10(float f);

// n < 1000: its decimal text; n < 10^6: "%.1f" of n / 1000 and "k"; otherwise "%.1f" of
// n / 10^6 and "M".
//   strUt_getReadableNumber(1234) == "1.2k"
//   strUt_getReadableNumber(999'999) == "1000.0k"
std::string strUt_getReadableNumber(std::int64_t n);
// The integer text when isInt(x), otherwise the shortest text.
std::string strUt_numToString(double x);
// strUt_doubleToString of value x 100, then "%" when addSymbol.
//   strUt_getPercentageString(0.256, 1) == "25.6%"
std::string strUt_getPercentageString(double value, int decimalPlaces = 0, bool addSymbol = true);
// "-%" when oldValue is 0; otherwise p = (new - old) x 100 / old in integer division (clamped
// into the 64-bit range), written as "+" (only when p >= 1), p and "%".
//   strUt_increasePercentage(150, 100) == "+50%"
//   strUt_increasePercentage(1005, 1000) == "0%"
//   strUt_increasePercentage(5, 0) == "-%"
std::string strUt_increasePercentage(std::int64_t newValue, std::int64_t oldValue);
// The same with p the integer part of (new - old) x 100 / old computed in floats.
std::string strUt_increasePercentage(float newValue, float oldValue);
// f < 10: the shortest text of the integer part of f x 10 divided by 10; otherwise the integer
// part of f.
std::string strUt_zeroOneDigitDecimal(float f);

// "0" in front when n < 10 (also for negative n), then the decimal text.
std::string strUt_pad2(std::int64_t n);
// "0" in front when n < 100, then strUt_pad2 of n.
std::string strUt_pad3(std::int64_t n);
// The empty string when s has more than n characters; otherwise s with "0" characters in front
// up to n characters, at most 35 of them.
std::string strUt_pad(std::string_view s, int n);
// strUt_pad2 of n when padN is 2; otherwise strUt_pad of n's decimal text to padN.
std::string strUt_padN(std::int64_t n, int padN);

}  // namespace textutil
