/*
 * Moves values between floating point and 64-bit integers so that a cast never sees a value its
 * target cannot hold. The double form of integerPart deals with not-a-number and out-of-range
 * input first, and the other truncating functions pass through it. Narrowing and time units clamp
 * instead of wrapping, and the progress functions are plain double arithmetic.
 */
#include "textutil/number_conversions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace textutil {

namespace {

using Limits = std::numeric_limits<std::int64_t>;

// The comparisons run in 64 bits, before the cast, so 40000 as a 16-bit integer gives 32767
// instead of wrapping.
template <typename Small>
Small clampedTo(std::int64_t n) {
    using SmallLimits = std::numeric_limits<Small>;
    if (n < SmallLimits::min()) {
        return SmallLimits::min();
    }
    if (n > SmallLimits::max()) {
        return SmallLimits::max();
    }
    return static_cast<Small>(n);
}

std::int64_t saturatingProduct(std::int64_t n, std::int64_t factor) {
    std::int64_t product = 0;
    if (__builtin_mul_overflow(n, factor, &product)) {
        // The wrapped product is useless here, so the side to clamp to comes from the signs: equal
        // signs mean the true product was positive.
        return (n < 0) == (factor < 0) ? Limits::max() : Limits::min();
    }
    return product;
}

double powerOfTen(int digits) {
    return std::pow(10.0, std::max(digits, 1));
}

}  // namespace

std::int64_t integerPart(double x) {
    if (std::isnan(x)) {
        return 0;
    }
    // 2^63 is one past the largest 64-bit integer, hence >=; -2^63 is itself in range, hence the
    // strict < below.
    if (x >= 0x1p63) {
        return Limits::max();
    }
    if (x < -0x1p63) {
        return Limits::min();
    }
    return static_cast<std::int64_t>(x);
}

std::int64_t integerPart(float x) {
    return integerPart(static_cast<double>(x));
}

std::int64_t toInt(double x) {
    return integerPart(x);
}

std::int64_t toInt(std::int64_t n) {
    return n;
}

double toDouble(std::int64_t n) {
    return static_cast<double>(n);
}

std::int16_t toInt16(std::int64_t n) {
    return clampedTo<std::int16_t>(n);
}

std::int32_t toInt32(std::int64_t n) {
    return clampedTo<std::int32_t>(n);
}

std::int64_t toInt64(std::int64_t n) {
    return n;
}

std::int64_t minutes(std::int64_t n) {
    return saturatingProduct(n, 60);
}

std::int64_t mins(std::int64_t n) {
    return minutes(n);
}

std::int64_t hours(std::int64_t n) {
    return saturatingProduct(n, 3600);
}

bool isInt(double x) {
    // Not-a-number fails the comparisons and infinity fails the range, so a true result lets
    // callers use integerPart without loss.
    return x >= -0x1p63 && x < 0x1p63 && x == std::trunc(x);
}

double fractionalPart(double x) {
    return std::fmod(x, 1.0);
}

std::int64_t fractional1(double x) {
    return integerPart(fractionalPart(x) * 10);
}

std::pair<std::int64_t, double> split(double x) {
    return {integerPart(x), fractionalPart(x)};
}

double round(double x, int digits) {
    const double scale = powerOfTen(digits);
    // With x = 2.789 and digits = 2: 278.9 is cut to 278, giving 2.78.
    return static_cast<double>(integerPart(x * scale)) / scale;
}

std::int64_t intRound(double x, int digits) {
    return integerPart(fractionalPart(x) * powerOfTen(digits));
}

double doubleOf(std::int64_t a, std::int64_t b) {
    return static_cast<double>(a) / static_cast<double>(b);
}

double doublePercentage(double percentage, std::int64_t inIndex, std::int64_t ofTotal) {
    const double total = static_cast<double>(ofTotal);
    // Half of item 1 of 4 done: 0.5 x 0.25 + 0.25 = 0.375, so percentage is a fraction of 1 and
    // inIndex counts from 0.
    return percentage * (1 / total) + static_cast<double>(inIndex) / total;
}

double doublePercentage(double percentage, std::int64_t ofSubIndex, std::int64_t ofSubTotal,
                        std::int64_t inIndex, std::int64_t ofTotal) {
    return doublePercentage(doublePercentage(percentage, ofSubIndex, ofSubTotal), inIndex, ofTotal);
}

}  // namespace textutil
