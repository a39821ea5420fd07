/*
 * Runs a table of operand pairs through a signed 64-bit addition that stops at the largest or
 * smallest value instead of overflowing.
 */
#include "model/saturating_sum.h"

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace {

TEST(SaturatingSum, AddsAndStopsAtEitherLimit) {
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    const struct {
        std::int64_t a;
        std::int64_t b;
        std::int64_t sum;
    } rows[] = {
        {13, 1000, 1013}, {-5, 3, -2},        {max - 1, 1, max}, {max - 1, 5, max},
        {max, max, max},  {min + 1, -1, min}, {min, -1, min},    {min, min, min},
        {max, min, -1},   {max, -1, max - 1},
    };
    // Opposite signs cannot overflow: max + min is exactly -1, because min equals -max - 1.
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.a) + " + " + std::to_string(row.b));
        EXPECT_EQ(saturatingSum(row.a, row.b), row.sum);
    }
}

}  // namespace
