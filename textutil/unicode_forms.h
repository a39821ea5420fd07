#pragma once
// Case mapping and normal forms of UTF-8 texts (locale-independent, full Unicode mappings).
// Ill-formed UTF-8 in the input comes out as U+FFFD.

#include <unicode/unistr.h>

#include <string>
#include <string_view>

namespace textutil {

// UTF-8 to ICU's UTF-16 string and back.
icu::UnicodeString toUnicode(std::string_view text);
std::string toUtf8(const icu::UnicodeString& text);

// The text lower-cased, upper-cased, or with the first letter of every word (a run between
// spaces, tabs and line breaks) in title case and the rest lower-cased.
std::string lowercased(std::string_view text);
std::string uppercased(std::string_view text);
std::string capitalized(std::string_view text);

// Canonical decomposition (NFD): canonically equivalent texts give the same bytes.
std::string canonicalForm(std::string_view text);
// Canonical composition (NFC): canonically equivalent texts give the same bytes, with every
// character that has a precomposed form precomposed. "e" + U+0301 gives "é" (U+00E9).
[[nodiscard]] std::string composedForm(std::string_view text);
// Canonical caseless form NFD(fold(NFD(text))): texts equal up to case and canonical equivalence
// give the same bytes (full case folding, so "ß" and "ss" meet).
std::string caselessForm(std::string_view text);

}  // namespace textutil
