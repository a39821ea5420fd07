/*
 * Checks date texts, day differences and a division helper. Dates are built in local time, because
 * the compact texts are expected in local time whatever form the date comes in. Patterns must give
 * English month names even under another default locale. The difference in days is tested in its
 * two modes, by elapsed time and by calendar day.
 */
#include "corvella/dates.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

using corvella::doubleOf;
using corvella::du_formatDate;
using corvella::du_getCompactDate;
using corvella::du_getCompactTimeSec;
using corvella::DaysFrom;
using corvella::du_getDeltaDate;

// Without a time zone argument, QDateTime takes the date and time as local.
QDateTime local(int year, int month, int day, int hour, int minute, int second = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

TEST(Dates, CompactDateAndTime) {
    const QDateTime date = local(2026, 12, 16, 14, 1, 2);
    EXPECT_EQ(du_getCompactDate(date), "20261216");
    EXPECT_EQ(du_getCompactDate(date, true), "2026 12 16");
    EXPECT_EQ(du_getCompactTimeSec(date), "140102");
    // Single digits are padded, so the text always has six characters and sorts by time.
    EXPECT_EQ(du_getCompactTimeSec(local(2026, 1, 2, 3, 4, 5)), "030405");
}

// One moment given in UTC must read as in local time. At 23:59:58 a zone behind UTC is already on
// the next day there, so formatting without converting back would give 20261217.
TEST(Dates, CompactTextsUseLocalTime) {
    const QDateTime date = local(2026, 12, 16, 23, 59, 58);
    EXPECT_EQ(du_getCompactDate(date.toUTC()), "20261216");
    EXPECT_EQ(du_getCompactTimeSec(date.toUTC()), "235958");
}

TEST(Dates, PatternsUseTheCLocaleWhateverTheDefault) {
    // A default-constructed QLocale copies the current default. It is put back at the end because
    // the default is shared by the whole process, and other tests would otherwise run in German.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const struct {
        QDateTime date;
        std::string pattern;
        std::string expected;
    } cases[] = {
        {local(2026, 12, 16, 14, 1, 2), "ddMMMyy_HHmmss", "16Dec26_140102"},
        {local(2026, 3, 5, 9, 8, 7), "ddMMMyy_HHmmss", "05Mar26_090807"},
        {local(2026, 5, 1, 0, 0, 0), "yyyy-MM-dd HH:mm", "2026-05-01 00:00"},
        {local(2026, 10, 1, 12, 0, 0), "MMMM", "October"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(du_formatDate(c.date, c.pattern), c.expected) << c.pattern;
    }
    QLocale::setDefault(saved);
}

TEST(Dates, DeltaDays) {
    // By the times, only full 24-hour spans count: 14:00 to 13:00 the next day is 23 hours, so 0,
    // while from midnight it is 1. Negative spans are cut toward zero: 46 hours back gives -1 by
    // the times and -2 from midnight. An invalid date gives 0.
    const struct {
        QDateTime first;
        QDateTime second;
        DaysFrom from;
        std::int64_t expected;
    } cases[] = {
        {local(2026, 12, 16, 14, 0), local(2026, 12, 16, 18, 0), DaysFrom::theTimes, 0},
        {local(2026, 12, 16, 14, 0), local(2026, 12, 17, 13, 0), DaysFrom::theTimes, 0},
        {local(2026, 12, 16, 14, 0), local(2026, 12, 17, 13, 0), DaysFrom::midnight, 1},
        {local(2026, 12, 16, 14, 0), local(2026, 12, 17, 14, 0), DaysFrom::theTimes, 1},
        {local(2026, 12, 16, 14, 0), local(2026, 12, 18, 15, 0), DaysFrom::theTimes, 2},
        {local(2026, 12, 18, 10, 0), local(2026, 12, 16, 12, 0), DaysFrom::theTimes, -1},
        {local(2026, 12, 18, 10, 0), local(2026, 12, 16, 12, 0), DaysFrom::midnight, -2},
        {local(2025, 12, 31, 23, 59), local(2026, 1, 1, 0, 1), DaysFrom::midnight, 1},
        {local(2025, 12, 31, 23, 59), local(2026, 1, 1, 0, 1), DaysFrom::theTimes, 0},
        {local(2024, 1, 1, 0, 0), local(2025, 1, 1, 0, 0), DaysFrom::theTimes, 366},
        {QDateTime(), local(2025, 1, 1, 0, 0), DaysFrom::theTimes, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(du_getDeltaDate(c.first, c.second, c.from), c.expected)
            << c.first.toString().toStdString() << " -> " << c.second.toString().toStdString()
            << (c.from == DaysFrom::midnight ? " at midnight" : "");
    }
}

TEST(Dates, DoubleOf) {
    // The division is done in floating point, so 1 of 4 is 0.25 and not 0. A zero divisor gives 0
    // instead of infinity, and values as large as 2 to the 62nd still divide to 1.
    const struct {
        std::int64_t value;
        std::int64_t of;
        double expected;
    } cases[] = {
        {1, 4, 0.25},
        {5, 0, 0},
        {-3, 2, -1.5},
        {0, 7, 0},
        {std::int64_t{1} << 62, std::int64_t{1} << 62, 1},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(doubleOf(c.value, c.of), c.expected) << c.value << " of " << c.of;
    }
}

}  // namespace
