#pragma once

#include <cstdint>
#include <string>

#include <QDateTime>

namespace corvella {

// Compact date of `date` in local time: "20261216", or "2026 12 16" when `spaced`.
std::string du_getCompactDate(const QDateTime& date, bool spaced = false);
// Compact time of `date` in local time with seconds: "140102".
std::string du_getCompactTimeSec(const QDateTime& date);
// `date` in local time written with a Qt date pattern in the C locale ("ddMMMyy_HHmmss" gives
// "16Dec26_140102").
std::string du_formatDate(const QDateTime& date, const std::string& formatter);
// Whole calendar days in local time from `firstDate` to `secondDate` (negative when the second
// is earlier; a day counts once the clock has come round to the first date's time); with
// DaysFrom::midnight, both are taken at the start of their local day first. 0 for an invalid
// date.
enum class DaysFrom { theTimes, midnight };
std::int64_t du_getDeltaDate(const QDateTime& firstDate, const QDateTime& secondDate,
                             DaysFrom from);
// `value` divided by `of` as a double; 0 when `of` is 0.
double doubleOf(std::int64_t value, std::int64_t of);

}  // namespace corvella
