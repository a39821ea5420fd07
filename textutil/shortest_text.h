#pragma once
// The shortest decimal text of a floating-point number that reads back to the same value,
// written with at least one fractional digit in plain notation ("2.5", "3.0") and in exponent
// notation for very small or very large magnitudes ("1e-05", "1.6777216e+07"); "nan", "inf" and
// "-inf" for the special values.

#include <string>

namespace textutil {

std::string shortestText(float value);
std::string shortestText(double value);

}  // namespace textutil
