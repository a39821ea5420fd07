#pragma once
// Breaking a text into lines of at most a given number of characters, joining lines back, and
// turning sentence ends into line breaks. Lengths count characters (see graphemes.h); words are
// the pieces of a text cut at every " ".

#include "textutil/line_balance.h"

#include <string>
#include <string_view>

namespace textutil {

// The lines of s balanced against each other: s whole when it has at most maxCharPerLine
// characters; otherwise every "\n" made a space, the words filled greedily into lines (a word
// longer than the limit stands alone, after an empty line when it comes first), balanced with
// normalize and joined by single spaces.
//   elegantSplitInLines("the quick brown fox leaps over", 14) ==
//       {"the quick", "brown fox", "leaps over"}
//   elegantSplitInLines("abcdef gh", 3) == {"", "abcdef", "gh"}
StringList elegantSplitInLines(std::string_view s, int maxCharPerLine);
// The lines of elegantSplitInLines joined by "\n".
std::string elegantSplitInLinesAndCompact(std::string_view s, int maxCharPerLine);

// The words joined by " " with every sentence end (". ", "? ", "! ", ".\n") made "." and
// newLinesAtPeriod line feeds when newLinesAtPeriod >= 1 (the last replacement meets the line
// feeds the first ones wrote, so a sentence end gets 2n - 1 of them); "..." is kept as it is.
//   flatten({"Hello.", "How", "are", "you?", "Fine"}) == "Hello.\nHow are you.\nFine"
//   flatten({"Wait...", "go"}) == "Wait... go"
std::string flatten(const WordList& words, int newLinesAtPeriod = 1);
// flatten of each line.
StringList flatten(const LineList& lines, int newLinesAtPeriod);

// Greedy wrap: s whole when it has at most maxCharPerLine characters; otherwise a line closes
// (also when empty) before a word that would take its joined length plus one past the limit.
//   simpleSplitInLines("aaaa bbbb cccc", 10) == {"aaaa bbbb", "cccc"}
//   simpleSplitInLines("abcde fg", 5) == {"", "abcde", "fg"}
StringList simpleSplitInLines(std::string_view s, int maxCharPerLine);
// False when s has at most maxCharPerLine characters; otherwise whether simpleSplitInLines
// gives more than maxLines lines.
bool maxLinesLengthWarning(std::string_view s, int maxCharPerLine, int maxLines);

// Greedy wrap over the non-empty words (`split(atCharacter:)`): s whole when it has at most n
// characters; otherwise a line closes (also when empty) before a word that would take its
// length plus one past n, so a word of n or more characters stands on a line of its own.
//   splitAtCharacter("ab  cd ef", 5) == {"ab cd", "ef"}
StringList splitAtCharacter(std::string_view s, int n);

// The words joined into lines of at most maxWidth - 1 characters (an over-long word stands on a
// line of its own, after an empty line when it comes first), the lines joined by "\n".
//   autoLineFeed("aaaa bbbb cccc", 10) == "aaaa bbbb\ncccc"
//   autoLineFeed("toolongword x", 5) == "\ntoolongword\nx"
std::string autoLineFeed(std::string_view s, int maxWidth);

// The first toMaxLength characters of s when it is longer; otherwise s.
std::string bound(std::string_view s, int toMaxLength);

// The number of line-feed characters in s plus 1 (a carriage return and line feed pair is one
// other character and does not count).
//   lines("\n\n") == 3
int lines(std::string_view s);

// s cut at every occurrence of separator (literal), empty pieces kept; [s] for an empty
// separator.
//   createArray("a--b--", "--") == {"a", "b", ""}
StringList createArray(std::string_view s, std::string_view separator);

// The lines of s: a line feed, a carriage return, their pair, U+0085, U+2028 and U+2029 end a
// line; no entry after a final line break, none for an empty text.
//   strUt_splitLines("a\nb\n") == {"a", "b"}
//   strUt_splitStringAtN("a\nb\n") == {"a", "b", ""}
StringList strUt_splitLines(std::string_view s);
// s cut at every line-feed character (a carriage return and line feed pair is not cut); the text
// after the last one is always an entry.
StringList strUt_splitStringAtN(std::string_view s);
// The entries joined by "\n" / by " "; the empty string for no entry.
std::string strUt_joinSplittedStringWithN(const StringList& entries);
std::string strUt_joinSplittedStringWithSpace(const StringList& entries);

}  // namespace textutil
