#include "corvella/dates.h"

#include <QLocale>
#include <QString>

namespace corvella {

namespace {

// `date` in local time written with a Qt pattern in the C locale, so month names never change
// with the user's language.
std::string localText(const QDateTime& date, const QString& pattern) {
    return QLocale::c().toString(date.toLocalTime(), pattern).toStdString();
}

}  // namespace

std::string du_getCompactDate(const QDateTime& date, bool spaced) {
    return localText(date, spaced ? QStringLiteral("yyyy MM dd") : QStringLiteral("yyyyMMdd"));
}

std::string du_getCompactTimeSec(const QDateTime& date) {
    return localText(date, QStringLiteral("HHmmss"));
}

std::string du_formatDate(const QDateTime& date, const std::string& formatter) {
    return localText(date, QString::fromStdString(formatter));
}

std::int64_t du_getDeltaDate(const QDateTime& firstDate, const QDateTime& secondDate,
                             DaysFrom from) {
    if (!firstDate.isValid() || !secondDate.isValid()) {
        return 0;
    }
    const QDateTime first = firstDate.toLocalTime();
    const QDateTime second = secondDate.toLocalTime();
    std::int64_t days = first.date().daysTo(second.date());
    if (from == DaysFrom::midnight) {
        return days;
    }
    // A calendar day counts only once the clock has come round to the first date's time.
    if (days > 0 && second.time() < first.time()) {
        --days;
    } else if (days < 0 && second.time() > first.time()) {
        ++days;
    }
    return days;
}

double doubleOf(std::int64_t value, std::int64_t of) {
    if (of == 0) {
        return 0;
    }
    return static_cast<double>(value) / static_cast<double>(of);
}

}  // namespace corvella
