/*
 * Checks grouped counts and currency texts against ICU locales. Most expectations name their
 * locale, so they hold on any machine; the calls without one can be compared just with the default
 * locale or tested for being non-empty.
 */
#include "textutil/number_locale.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace textutil;

// These are the UTF-8 bytes of U+00A0 and U+202F, spelled out because they look like plain spaces
// in an editor.
const std::string noBreakSpace = "\xC2\xA0";
const std::string narrowNoBreakSpace = "\xE2\x80\xAF";

TEST(NumberLocale, GroupedCountsInAFixedLocale) {
    EXPECT_EQ(readableBigNumberUsingLocale(1'234'567, icu::Locale("en_US")), "1,234,567");
    EXPECT_EQ(readableBigNumberUsingLocale(1'234'567, icu::Locale("de_DE")), "1.234.567");
    EXPECT_EQ(readableBigNumberUsingLocale(1'234'567, icu::Locale("fr_FR")),
              "1" + narrowNoBreakSpace + "234" + narrowNoBreakSpace + "567");
    EXPECT_EQ(readableBigNumberUsingLocale(-999, icu::Locale("en_US")), "-999");
}

TEST(NumberLocale, TheSharedFormatterUsesTheUserLocale) {
    EXPECT_EQ(readableBigNumberUsingLocale(12),
              readableBigNumberUsingLocale(12, icu::Locale::getDefault()));
    EXPECT_EQ(nsNumber(42).getInt64(), 42);
}

TEST(NumberLocale, CurrencyInAFixedLocale) {
    const icu::Locale us("en_US");
    EXPECT_EQ(strUt_getCurrencyString(1234.5f, false, 1e6f, us), "$1,234.50");
    EXPECT_EQ(strUt_getCurrencyString(1234.56f, true, 1e6f, us), "$1,235");
    // Above the limit in the third argument the cents are dropped, not the amount capped:
    // 2,000,000.75 exceeds 1e6 and shows .00.
    EXPECT_EQ(strUt_getCurrencyString(2'000'000.75f, false, 1e6f, us), "$2,000,000.00");
    EXPECT_EQ(strUt_getCurrencyString(10.75f, false, 10.0f, us), "$10.00");
    EXPECT_EQ(strUt_getCurrencyString(-3.0f, false, 1e6f, us), "-$3.00");
    EXPECT_EQ(strUt_getCurrencyString(1234.5f, false, 1e6f, icu::Locale("de_DE")),
              "1.234,50" + noBreakSpace + "\xE2\x82\xAC");
    EXPECT_FALSE(strUt_getCurrencyString(1.0f).empty());
}

}  // namespace
