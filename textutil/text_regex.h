#pragma once
// Regular expressions (ICU syntax) over UTF-8 texts; matches are reported as byte ranges.

#include "textutil/graphemes.h"

#include <unicode/regex.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace textutil {

// The text as a pattern that matches exactly that text: every ASCII character other than a
// letter or a digit is escaped.
std::string escapedRegexLiteral(std::string_view text);

// A compiled pattern.
class TextRegex {
  public:
    // The compiled pattern, or nothing (with a description of the fault in error, when given)
    // when the pattern is not valid.
    static std::optional<TextRegex> compile(std::string_view pattern, bool caseInsensitive,
                                            std::string* error = nullptr);

    TextRegex(TextRegex&&) noexcept;
    TextRegex& operator=(TextRegex&&) noexcept;
    ~TextRegex();

    // The non-overlapping matches in text, left to right.
    std::vector<TextRange> matches(std::string_view text) const;
    // Whether the whole text matches.
    bool matchesWhole(std::string_view text) const;
    // text with every match removed.
    std::string removingMatches(std::string_view text) const;

  private:
    explicit TextRegex(std::unique_ptr<icu::RegexPattern> pattern);
    std::unique_ptr<icu::RegexPattern> pattern_;
};

}  // namespace textutil
