/*
 * Writes counts and currency amounts through ICU and returns them as UTF-8. The count functions
 * share one helper and differ only in whether the formatter is the cached one or built for the
 * call. ICU failures are not reported: a count falls back to plain digits, an amount to the empty
 * string.
 */
#include "textutil/number_locale.h"

#include "textutil/number_text.h"
#include "textutil/unicode_forms.h"

#include <unicode/numfmt.h>

#include <cmath>
#include <memory>

namespace textutil {

namespace {

std::string formatted(const icu::number::LocalizedNumberFormatter& formatter, std::int64_t n) {
    UErrorCode status = U_ZERO_ERROR;
    // One check after both calls is enough, since ICU functions do nothing once status holds a
    // failure.
    const icu::UnicodeString text = formatter.formatInt(n, status).toString(status);
    if (U_FAILURE(status) || text.isEmpty()) {
        return string(n);
    }
    return toUtf8(text);
}

}  // namespace

icu::Formattable nsNumber(std::int64_t n) {
    return icu::Formattable(static_cast<int64_t>(n));
}

const icu::number::LocalizedNumberFormatter& bigNumberFormatterUsingLocale() {
    // Initialised once, even with several threads; the default locale is read at that moment, so
    // changing it later does not affect this formatter.
    static const icu::number::LocalizedNumberFormatter formatter =
        icu::number::NumberFormatter::withLocale(icu::Locale::getDefault());
    return formatter;
}

std::string readableBigNumberUsingLocale(std::int64_t n) {
    return formatted(bigNumberFormatterUsingLocale(), n);
}

std::string readableBigNumberUsingLocale(std::int64_t n, const icu::Locale& locale) {
    return formatted(icu::number::NumberFormatter::withLocale(locale), n);
}

std::string strUt_getCurrencyString(float value, bool shortForm, float roundAbove) {
    return strUt_getCurrencyString(value, shortForm, roundAbove, icu::Locale::getDefault());
}

std::string strUt_getCurrencyString(float value, bool shortForm, float roundAbove,
                                    const icu::Locale& locale) {
    // Cutting before formatting keeps the formatter from rounding up: 1234567.5 becomes 1234567
    // with the default limit.
    const float amount = value >= roundAbove ? std::trunc(value) : value;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> formatter(
        icu::NumberFormat::createCurrencyInstance(locale, status));
    if (U_FAILURE(status) || !formatter) {
        return {};
    }
    if (shortForm) {
        formatter->setMaximumFractionDigits(0);
    }
    icu::UnicodeString text;
    formatter->format(static_cast<double>(amount), text);
    return toUtf8(text);
}

}  // namespace textutil
