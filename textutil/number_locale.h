#pragma once
// Numbers written by ICU for a locale: grouped counts and currency amounts. Without a locale the
// user's current locale (ICU's default locale, taken from the environment) is used; tests pass a
// fixed one.

#include <unicode/fmtable.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>

#include <cstdint>
#include <string>

namespace textutil {

// n as ICU's number object (`nsNumber`).
icu::Formattable nsNumber(std::int64_t n);

// The one shared decimal formatter of the user's current locale, made on first use and kept for
// the life of the process; safe to use from several threads.
const icu::number::LocalizedNumberFormatter& bigNumberFormatterUsingLocale();

// n written with the grouping separators of the user's locale (the shared formatter), or of the
// given locale; the decimal text when the formatter gives nothing.
std::string readableBigNumberUsingLocale(std::int64_t n);
std::string readableBigNumberUsingLocale(std::int64_t n, const icu::Locale& locale);

// value as an amount in the locale's currency, rounded as the locale's currency format does;
// without fractional digits when shortForm (`short`). A value >= roundAbove loses its fraction
// first. The empty string when the formatter gives nothing.
std::string strUt_getCurrencyString(float value, bool shortForm = false,
                                    float roundAbove = 1'000'000.0f);
std::string strUt_getCurrencyString(float value, bool shortForm, float roundAbove,
                                    const icu::Locale& locale);

}  // namespace textutil
