#pragma once
// Cutting text into words, pieces and sentences. Separators are whole characters (extended
// grapheme clusters, see graphemes.h): a carriage return and line feed pair is not a line feed.

#include "textutil/string_lists.h"

#include <functional>
#include <string_view>

namespace textutil {

// s cut at every space, ",", tab, line feed, ".", ";", ":", "!" and "?"; no empty piece.
//   wordList("One, two;three") == {"One", "two", "three"}
StringList wordList(std::string_view s);
// The number of words ICU's word break iterator finds in s for the user's locale (runs of
// letters, digits, kana or ideographs; spaces and punctuation are not words).
//   wordCount("Hello, world! It's 42.") == 4
int wordCount(std::string_view s);
// s cut at every ", ", each piece without its spaces and commas; empty pieces stay.
//   commaAndSpaceSparatedList("a b, c,d") == {"ab", "cd"}
StringList commaAndSpaceSparatedList(std::string_view s);
// s cut at every character of separatedByIncluding, each such character an entry of its own
// between the pieces; no empty piece (`components(separatedByIncluding:)`).
//   components("+a++b-", "+-") == {"+", "a", "+", "+", "b", "-"}
StringList components(std::string_view s, std::string_view separatedByIncluding);

// Called with the number of pieces found so far each time a separator closes one.
using PieceProgress = std::function<void(int)>;
// s cut after every character that is one of onCharacters (one-character strings), each piece
// ending with its separator; a last piece without separator counts when not empty
// (`split(onCharacters:)`, with its `process` callback when given).
//   splitOnCharacters("Hi. How are you? Fine", {".", "?"}) == {"Hi.", " How are you?", " Fine"}
StringList splitOnCharacters(std::string_view s, const StringList& onCharacters,
                             const PieceProgress& process = nullptr);
// splitString of s by onStrings (`split(onStrings:)`).
//   splitOnStrings("a--b-c", {"--", "-"}) == {"a", "b", "c"}
//   splitOnStrings("a,b,", {","}) == {"a", "b", ""}
StringList splitOnStrings(std::string_view s, const StringList& onStrings);
// The texts between the delimiters (each found literally, the first of the list first where
// several match at one place), delimiters removed: an empty entry between adjacent delimiters
// and after a final one. Empty delimiters are never matched; without a delimiter, [s].
StringList splitString(std::string_view s, const StringList& by);

}  // namespace textutil
