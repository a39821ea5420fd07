#pragma once

// Plumbing for the textutil sources only: callers include the family headers (graphemes.h,
// text_regex.h, tokenize.h, ...) instead. Holds the ICU text and break iterator helpers those
// sources share; none of it is part of the library's interface.

#include <memory>
#include <string_view>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/utext.h>

namespace textutil::icu_text {

struct UTextCloser {
    void operator()(UText* text) const { utext_close(text); }
};
using UTextPtr = std::unique_ptr<UText, UTextCloser>;

// `text` as ICU sees it, read in place (so `text` must outlive the result); check `status`.
inline UTextPtr openUtf8(std::string_view text, UErrorCode& status) {
    return UTextPtr(
        utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status));
}

using BreakerFactory = icu::BreakIterator* (*)(const icu::Locale&, UErrorCode&);

// One break iterator of each kind per thread, made by `create` for `locale()`: making one costs
// far more than reusing it. Null when ICU could not make it.
template <BreakerFactory create, const icu::Locale& (*locale)()>
icu::BreakIterator* threadBreaker() {
    thread_local std::unique_ptr<icu::BreakIterator> breaker = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(create(locale(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return breaker.get();
}

}  // namespace textutil::icu_text
