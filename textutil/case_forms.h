#pragma once
// Case changes of whole texts and of their first character, identifier-style tokens, camel-case
// splitting, acronyms and diacritic folding. The first character is the first extended grapheme
// cluster (see graphemes.h); case mapping is locale-independent (unicode_forms.h).

#include <string>
#include <string_view>

namespace textutil {

// s with every space removed and the character after each run of spaces upper-cased; all other
// characters unchanged. "hello big  world" gives "helloBigWorld".
std::string identifierCase(std::string_view s);
// s as an identifier: leading digits dropped, the first remaining character lower-cased, the
// rest reduced to spaces, ASCII letters and digits and given identifierCase. "Hello World!"
// gives "helloWorld", "3D model" gives "dModel".
std::string identifierTokenize(std::string_view s);
// s with one space inserted between a lower-case and an upper-case ASCII letter and between an
// upper-case letter and an upper-case letter followed by a lower-case one. "myURLString" gives
// "my URL String".
std::string splitCamelCase(std::string_view s);

// The first character lower-cased / upper-cased / in title case; the rest unchanged.
std::string lowercaseFirst(std::string_view s);
std::string firstUppercased(std::string_view s);
std::string firstCapitalized(std::string_view s);
// The first character upper-cased, the rest lower-cased.
std::string capitalizingFirstLetter(std::string_view s);
// Replaces s by capitalizingFirstLetter of s.
void capitalizeFirstLetter(std::string& s);
// The first character in title case, the rest lower-cased.
std::string capitalizedSentence(std::string_view s);
// Each line of s (cut at every line feed) lower-cased and given firstUppercased.
std::string uppercaseSentence(std::string_view s);

// s with its diacritics removed (canonical decomposition without the non-spacing marks), then
// lower-cased. "Crème Brûlée" gives "creme brulee".
std::string diacritingInsensitiveFolding(std::string_view s);

// The first character of every non-empty piece of s cut at " ": "Portable Network Graphics"
// gives "PNG".
std::string acronym(std::string_view s);
// acronym of s, upper-cased when capitalize.
std::string strUt_getAcronym(std::string_view s, bool capitalize = true);

}  // namespace textutil
