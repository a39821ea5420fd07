#pragma once

#include <cstdint>
#include <limits>

// a + b, held at the nearest limit of 64 bits instead of wrapping: statistics that have grown
// near the largest count stay there.
//   saturatingSum(INT64_MAX - 1, 5) == INT64_MAX, saturatingSum(INT64_MIN, -1) == INT64_MIN
[[nodiscard]] constexpr std::int64_t saturatingSum(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<std::int64_t>::max()
                     : std::numeric_limits<std::int64_t>::min();
    }
    return sum;
}
