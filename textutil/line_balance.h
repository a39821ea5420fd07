#pragma once
// Balancing the lines of a wrapped text against each other. A line is held as its list of words
// (its text is the words joined by single spaces), a wrapped text as its list of lines. Lengths
// count characters (see graphemes.h).

#include "textutil/string_lists.h"

#include <string>
#include <vector>

namespace textutil {

using WordList = StringList;
using LineList = std::vector<WordList>;

// Characters of the words joined by single spaces: the sum of the word lengths plus one less
// than the number of words; 0 for no word.
int joinedlength(const WordList& words);

// A copy of words with word added at the end.
WordList appending(const WordList& words, std::string word);

// The joined length of the longest line divided by that of the shortest: 1.0 when all lines are
// equally long, +infinity when a line is empty, not-a-number when every line (or the list) is.
double variance(const LineList& lines);

// lines with the last word of line ofLine moved to the front of the next line, which may leave
// line ofLine empty. Unchanged when that line is empty or ofLine is not a line with a next one.
LineList shiftLastWord(const LineList& lines, int ofLine);

// The balanced lines. With fewer than two lines, or when no single shiftLastWord lowers the
// ratio (variance), the lines as given; otherwise every move that lowers it is balanced in turn
// and the result of smallest ratio is kept, the move of the lowest line first among equals.
// maxCharPerLine plays no part: a balanced line may be longer. Every arrangement met is balanced
// once and remembered, so the cost follows the distinct arrangements, not the paths to them.
LineList normalize(const LineList& lines, int maxCharPerLine);

// The same result by direct recursion over every path, with nothing remembered; its cost grows
// exponentially with the number of lines. Kept as the reference normalize is measured against.
LineList normalizeRecursively(const LineList& lines, int maxCharPerLine);

}  // namespace textutil
