#pragma once
// Prefix and suffix tests and searches for a text inside another. Indexes are byte offsets of
// character boundaries in s; positions count characters (see positions.h).

#include "textutil/graphemes.h"
#include "textutil/text_match.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace textutil {

// Whether the first (prefix) / last (suffix) length-of-p characters of s equal p (exact
// comparison), both lower-cased first when ignoreCase.
//   prefix("abcd", "AB", true) == true
//   suffix("abcd", "AB", false) == false
bool prefix(std::string_view s, std::string_view p, bool ignoreCase);
bool suffix(std::string_view s, std::string_view p, bool ignoreCase);

// Byte offset where the first occurrence of text begins (`index(of:)`), or nothing.
//   indexOf("abcabc", "c") == 2
//   indexOf("ABC", "b", Comparison::caseInsensitive) == 1
std::optional<std::size_t> indexOf(std::string_view s, std::string_view text,
                                   Comparison options = Comparison::literal);
// Start offsets / byte ranges of all occurrences, left to right, not overlapping; none for an
// empty text.
//   indexes("aaaa", "aa") == {0, 2}
std::vector<std::size_t> indexes(std::string_view s, std::string_view of,
                                 Comparison options = Comparison::literal);
std::vector<TextRange> ranges(std::string_view s, std::string_view of,
                              Comparison options = Comparison::literal);

// Character position of occurrence number recurrence (0 is the first) of subString among those
// starting at or after startAt (literal, non-overlapping); -1 when there is none, when startAt
// lies outside the text, when the text is empty, when subString is empty, and for a negative
// recurrence.
//   strUt_position("abcabc", "b", 0, 1) == 4
//   strUt_position("abcabc", "b", 2, 0) == 4
//   strUt_position("abc", "a", 3, 0) == -1
int strUt_position(std::string_view srcText, std::string_view subString, int startAt,
                   int recurrence = 0);
// strUt_position on s, with -1 as nothing.
//   position("abcabc", "c", 0, 1) == 5
//   position("abcabc", "d") == std::nullopt
std::optional<int> position(std::string_view s, std::string_view of, int startingFromChar = 0,
                            int recurrence = 0);

}  // namespace textutil
