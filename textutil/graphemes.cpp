/*
 * The constructor computes the byte offset of each character start once and closes the list with
 * the text's byte length. Position arithmetic then becomes lookups in that list: offset clamps,
 * byteRange pairs two offsets, and slice and at cut the viewed text. ASCII text takes a short
 * path, other text goes through ICU's character break iterator.
 */
#include "textutil/graphemes.h"

#include "textutil/internal/icu_text.h"

#include <algorithm>

namespace textutil {

namespace {

// ASCII text breaks after every byte except inside a carriage return and line feed pair.
void asciiBounds(std::string_view text, std::vector<std::size_t>& bounds) {
    bounds.reserve(text.size() + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "a\r\nb" gives the starts 0, 1 and 3: the line feed at 2 belongs to the character begun
        // at 1.
        if (i > 0 && text[i] == '\n' && text[i - 1] == '\r') {
            continue;
        }
        bounds.push_back(i);
    }
}

// Falls back to one character per byte when ICU cannot segment the text.
void icuBounds(std::string_view text, std::vector<std::size_t>& bounds) {
    UErrorCode status = U_ZERO_ERROR;
    icu::BreakIterator* breaker =
        icu_text::threadBreaker<&icu::BreakIterator::createCharacterInstance,
                                &icu::Locale::getRoot>();
    const icu_text::UTextPtr utext = icu_text::openUtf8(text, status);
    if (breaker != nullptr && U_SUCCESS(status)) {
        breaker->setText(utext.get(), status);
    }
    if (breaker == nullptr || U_FAILURE(status)) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            bounds.push_back(i);
        }
        return;
    }
    bounds.push_back(0);
    for (int32_t next = breaker->next(); next != icu::BreakIterator::DONE; next = breaker->next()) {
        const auto offset = static_cast<std::size_t>(next);
        // Keeps the starts strictly increasing and leaves the end of the text to the constructor,
        // which appends it.
        if (offset > bounds.back() && offset < text.size()) {
            bounds.push_back(offset);
        }
    }
}

}  // namespace

int clampPosition(std::int64_t value, std::int64_t lo, std::int64_t hi) {
    // std::clamp is undefined when hi is below lo; raising hi to lo makes such a call return lo,
    // so (5, 0, -1) gives 0.
    return static_cast<int>(std::clamp(value, lo, std::max(lo, hi)));
}

Graphemes::Graphemes(std::string_view text) : text_(text) {
    if (!text.empty()) {
        if (isAscii(text)) {
            asciiBounds(text, bounds_);
        } else {
            icuBounds(text, bounds_);
        }
    }
    // This entry keeps the list non-empty: an empty text has the single bound 0 and size() 0.
    bounds_.push_back(text.size());
}

std::size_t Graphemes::offset(std::int64_t i) const {
    return bounds_[static_cast<std::size_t>(clampPosition(i, 0, size()))];
}

std::string_view Graphemes::at(std::int64_t i) const {
    if (i < 0 || i >= size()) {
        return {};
    }
    return slice(i, i + 1);
}

std::string_view Graphemes::slice(std::int64_t a, std::int64_t b) const {
    const TextRange range = byteRange(a, b);
    return text_.substr(range.begin, range.end - range.begin);
}

TextRange Graphemes::byteRange(std::int64_t a, std::int64_t b) const {
    const std::size_t begin = offset(a);
    // With a above b the length computed in slice would wrap around; the maximum gives an empty
    // range at a instead.
    return {begin, std::max(begin, offset(b))};
}

int Graphemes::positionOfOffset(std::size_t byteOffset) const {
    // With bounds 0, 1, 3, 4, byte 2 finds the bound 3 at index 2 and yields position 1; offsets
    // at or past the end yield size().
    const auto it = std::upper_bound(bounds_.begin(), bounds_.end(), byteOffset);
    return static_cast<int>(it - bounds_.begin()) - 1;
}

int characterCount(std::string_view text) {
    return Graphemes(text).size();
}

std::vector<std::string> characters(std::string_view text) {
    const Graphemes chars(text);
    std::vector<std::string> result;
    result.reserve(static_cast<std::size_t>(chars.size()));
    for (int i = 0; i < chars.size(); ++i) {
        result.emplace_back(chars.at(i));
    }
    return result;
}

bool isAscii(std::string_view text) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the comparison without
    // the cast.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace textutil
