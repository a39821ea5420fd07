/*
 * Runs ICU regular expressions over UTF-8 text. Instances come from compile, which hands one out
 * only for a pattern ICU accepted; a query then opens the text and makes a matcher of its own, so
 * no search state stays in the object. When ICU cannot set up a query, the outcome is the same as
 * for a text without a match.
 */
#include "textutil/text_regex.h"

#include "textutil/internal/icu_text.h"
#include "textutil/text_match.h"
#include "textutil/unicode_forms.h"

#include <unicode/regex.h>

namespace textutil {

namespace {

bool isPlainAscii(char c) {
    // Bytes from 0x80 up belong to multi-byte UTF-8 characters, which a backslash in between would
    // break apart. Letters and digits stay bare because a backslash could give them a meaning, as
    // in \d or \b.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           static_cast<unsigned char>(c) >= 0x80;
}

}  // namespace

std::string escapedRegexLiteral(std::string_view text) {
    std::string pattern;
    for (char c : text) {
        if (!isPlainAscii(c)) {
            pattern += '\\';
        }
        pattern += c;
    }
    return pattern;
}

std::optional<TextRegex> TextRegex::compile(std::string_view pattern, bool caseInsensitive,
                                            std::string* error) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
        toUnicode(pattern), caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0, parseError, status));
    if (U_FAILURE(status) || !compiled) {
        if (error != nullptr) {
            *error = std::string("the pattern is not valid (") + u_errorName(status) +
                     " at offset " + std::to_string(parseError.offset) + ")";
        }
        return std::nullopt;
    }
    return TextRegex(std::move(compiled));
}

TextRegex::TextRegex(std::unique_ptr<icu::RegexPattern> pattern) : pattern_(std::move(pattern)) {}
TextRegex::TextRegex(TextRegex&&) noexcept = default;
TextRegex& TextRegex::operator=(TextRegex&&) noexcept = default;
TextRegex::~TextRegex() = default;

std::vector<TextRange> TextRegex::matches(std::string_view text) const {
    std::vector<TextRange> found;
    UErrorCode status = U_ZERO_ERROR;
    // Declared before the matcher, so that it is destroyed after the matcher that reads from it.
    const icu_text::UTextPtr utext = icu_text::openUtf8(text, status);
    std::unique_ptr<icu::RegexMatcher> matcher(pattern_->matcher(status));
    if (U_FAILURE(status) || !matcher) {
        return found;
    }
    matcher->reset(utext.get());
    // An error during the search ends the loop, and the matches found up to then are still
    // returned.
    while (matcher->find(status) && U_SUCCESS(status)) {
        const int64_t begin = matcher->start64(status);
        const int64_t end = matcher->end64(status);
        if (U_FAILURE(status)) {
            break;
        }
        found.push_back({static_cast<std::size_t>(begin), static_cast<std::size_t>(end)});
    }
    return found;
}

bool TextRegex::matchesWhole(std::string_view text) const {
    UErrorCode status = U_ZERO_ERROR;
    const icu_text::UTextPtr utext = icu_text::openUtf8(text, status);
    std::unique_ptr<icu::RegexMatcher> matcher(pattern_->matcher(status));
    if (U_FAILURE(status) || !matcher) {
        return false;
    }
    matcher->reset(utext.get());
    const bool whole = matcher->matches(status);
    return U_SUCCESS(status) && whole;
}

std::string TextRegex::removingMatches(std::string_view text) const {
    const std::vector<TextRange> found = matches(text);
    // Each match needs its own empty replacement, because replaceRanges stops at the end of the
    // shorter list.
    return replaceRanges(text, found, std::vector<std::string_view>(found.size()));
}

}  // namespace textutil
