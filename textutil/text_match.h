#pragma once
// Finding and replacing one text inside another, character by character, under one of three
// comparisons. Occurrences always cover whole characters: "e" is not found inside "é".

#include "textutil/graphemes.h"

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace textutil {

enum class Comparison {
    literal,          // code points compared as they are
    exact,            // case-sensitive; canonically equivalent forms are equal
    caseInsensitive,  // full case folding, canonically equivalent forms are equal
};

// The form in which two texts are compared: equal forms mean equal texts.
std::string comparableForm(std::string_view text, Comparison comparison);

// Whether a and b are equal under the comparison.
bool textEquals(std::string_view a, std::string_view b, Comparison comparison);

// The non-overlapping occurrences of needle among the characters of text that start at or after
// position from, left to right (each search resumes where the previous occurrence ends), at most
// limit of them. An empty needle has no occurrence.
std::vector<CharRange> findOccurrences(const Graphemes& text, std::string_view needle,
                                       Comparison comparison, int from = 0,
                                       std::size_t limit = std::numeric_limits<std::size_t>::max());

// Whether needle occurs in text (never for an empty needle).
bool containsText(std::string_view text, std::string_view needle, Comparison comparison);

// Every occurrence of target (as findOccurrences finds them) replaced by replacement.
std::string replaceOccurrences(std::string_view text, std::string_view target,
                               std::string_view replacement, Comparison comparison);

// Builds text with the given non-overlapping byte ranges, sorted by start, each replaced by the
// matching entry of replacements (one per range).
std::string replaceRanges(std::string_view text, const std::vector<TextRange>& ranges,
                          const std::vector<std::string_view>& replacements);

}  // namespace textutil
