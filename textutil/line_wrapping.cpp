/*
 * Breaks text into lines by greedy filling, and cuts or joins texts at separators. Cutting rests
 * on createArray, which works on Graphemes so that positions are whole characters, and joining
 * rests on joined. elegantSplitInLines sends its words through greedyLines, then normalize, then
 * flatten; simpleSplitInLines, splitAtCharacter and autoLineFeed each run a greedy loop of their
 * own. In all of these loops a running length must stay in step with the line it describes.
 */
#include "textutil/line_wrapping.h"

#include "textutil/graphemes.h"
#include "textutil/positions.h"
#include "textutil/replace.h"
#include "textutil/text_match.h"

#include <algorithm>
#include <cstdint>

namespace textutil {

namespace {

std::string joined(const StringList& entries, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The separator goes between entries even when one is empty, so joining the pieces of
        // createArray with the same separator gives the text back.
        if (i > 0) {
            text += separator;
        }
        text += entries[i];
    }
    return text;
}

// The greedy fill of elegantSplitInLines: a line closes (also when empty) before a word that
// would take its joined length past the limit; the last line closes when it holds a word.
LineList greedyLines(const StringList& words, int maxCharPerLine) {
    LineList result;
    WordList current;
    int currentLength = 0;
    for (const std::string& word : words) {
        const int wordLength = characterCount(word);
        // The 1 is the joining space, which the first word of a line does not need. With limit 14,
        // "the quick" counts 9 and "brown" would make it 15, so the line closes.
        const int grown = current.empty() ? wordLength : currentLength + 1 + wordLength;
        if (grown > maxCharPerLine) {
            // current is moved from here and must be assigned anew before it is read again, which
            // the next statement does.
            result.push_back(std::move(current));
            current = {word};
            currentLength = wordLength;
        } else {
            current.push_back(word);
            currentLength = grown;
        }
    }
    if (!current.empty()) {
        result.push_back(std::move(current));
    }
    return result;
}

// flatten of a text holding no "...".
std::string sentenceEndsAsLineBreaks(std::string text, int newLinesAtPeriod) {
    if (newLinesAtPeriod >= 1) {
        const std::string period =
            "." + std::string(static_cast<std::size_t>(newLinesAtPeriod), '\n');
        // ".\n" has to come last, since it also matches what the earlier replacements wrote: with
        // 2 line feeds, "a. b" first gets 2 and ends with 3.
        for (std::string_view end : {". ", "? ", "! ", ".\n"}) {
            text = replace(text, end, period, false);
        }
    }
    // A second space after a sentence end would otherwise open the next line: "a.  b" has become
    // "a.\n b" by now and turns into "a.\nb".
    text = replace(text, "\n ", "\n", false);
    // A replacement can create the next match, so a lone period climbs one line feed per pass:
    // "a\n\n.\nb" becomes "a\n.\nb", then "a.\nb".
    for (int pass = 0; pass < 5; ++pass) {
        text = replace(text, "\n.\n", ".\n", false);
    }
    return replace(text, ".\n.\n.", "...", false);
}

// Expects one whole character as Graphemes gives it; a carriage return and line feed pair arrives
// as a single character and so needs its own entry.
bool endsLine(std::string_view character) {
    static constexpr std::string_view lineEnds[] = {"\n",       "\r",           "\r\n",
                                                    "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"};
    return std::find(std::begin(lineEnds), std::end(lineEnds), character) != std::end(lineEnds);
}

}  // namespace

StringList elegantSplitInLines(std::string_view s, int maxCharPerLine) {
    // A text that fits returns before the replacement below, so it keeps its line feeds.
    if (characterCount(s) <= maxCharPerLine) {
        return {std::string(s)};
    }
    const StringList words = createArray(replace(s, "\n", " "), " ");
    StringList result;
    for (const WordList& line : normalize(greedyLines(words, maxCharPerLine), maxCharPerLine)) {
        // With 0 the sentence-end replacements are skipped, so "?" and "!" survive and no line
        // feed is added inside a line.
        result.push_back(flatten(line, 0));
    }
    return result;
}

std::string elegantSplitInLinesAndCompact(std::string_view s, int maxCharPerLine) {
    return strUt_joinSplittedStringWithN(elegantSplitInLines(s, maxCharPerLine));
}

std::string flatten(const WordList& words, int newLinesAtPeriod) {
    // Each stretch between two "..." is flattened on its own, so an ellipsis is never taken for
    // a sentence end and no other text is mistaken for one.
    StringList stretches = createArray(joined(words, " "), "...");
    for (std::string& stretch : stretches) {
        stretch = sentenceEndsAsLineBreaks(stretch, newLinesAtPeriod);
    }
    return joined(stretches, "...");
}

StringList flatten(const LineList& lines, int newLinesAtPeriod) {
    StringList result;
    result.reserve(lines.size());
    for (const WordList& line : lines) {
        result.push_back(flatten(line, newLinesAtPeriod));
    }
    return result;
}

StringList simpleSplitInLines(std::string_view s, int maxCharPerLine) {
    if (characterCount(s) <= maxCharPerLine) {
        return {std::string(s)};
    }
    StringList result;
    WordList current;
    int currentLength = 0;  // joinedlength of current
    for (std::string& word : createArray(s, " ")) {
        const int wordLength = characterCount(word);
        // The extra 1 counts even for the first word, so a word exactly as long as the limit also
        // closes an empty line: "abcde" at limit 5 gives 0 + 5 + 1 = 6. The sum is 64-bit so that
        // it cannot overflow.
        if (std::int64_t{currentLength} + wordLength + 1 > maxCharPerLine) {
            result.push_back(joined(current, " "));
            current.clear();
        }
        currentLength = current.empty() ? wordLength : currentLength + 1 + wordLength;
        current.push_back(std::move(word));
    }
    // createArray returns at least one piece, so current holds at least the last word here.
    result.push_back(joined(current, " "));
    return result;
}

bool maxLinesLengthWarning(std::string_view s, int maxCharPerLine, int maxLines) {
    // Without this check a fitting text would count as one line and exceed a maxLines of 0.
    if (characterCount(s) <= maxCharPerLine) {
        return false;
    }
    return static_cast<std::int64_t>(simpleSplitInLines(s, maxCharPerLine).size()) > maxLines;
}

StringList splitAtCharacter(std::string_view s, int n) {
    if (characterCount(s) <= n) {
        return {std::string(s)};
    }
    StringList result;
    std::string line;
    int lineLength = 0;
    for (const std::string& word : createArray(s, " ")) {
        if (word.empty()) {
            continue;
        }
        const int wordLength = characterCount(word);
        if (std::int64_t{lineLength} + wordLength + 1 > n) {
            result.push_back(std::move(line));
            line = word;
            lineLength = wordLength;
            continue;
        }
        if (!line.empty()) {
            line += ' ';
            ++lineLength;
        }
        line += word;
        lineLength += wordLength;
    }
    // Runs even when no word was found: a text of spaces longer than n gives one empty line.
    result.push_back(std::move(line));
    return result;
}

std::string autoLineFeed(std::string_view s, int maxWidth) {
    std::string result;
    std::string line;  // always ends with a space once it holds a word
    int lineLength = 0;
    for (const std::string& word : createArray(s, " ")) {
        // The word is measured together with its space, because a leading combining mark would
        // merge with that space into one character.
        const int spacedWord = characterCount(" " + word);
        // lineLength includes the trailing space, so at width 10 "aaaa bbbb " counts exactly 10
        // and still fits, leaving 9 characters once the space is stripped.
        if (std::int64_t{lineLength} + spacedWord > maxWidth) {
            result += stripRight(line, 1);
            result += '\n';
            line = word + " ";
            lineLength = characterCount(line);
        } else {
            line += word + " ";
            lineLength += spacedWord;
        }
    }
    return result + stripRight(line, 1);
}

std::string bound(std::string_view s, int toMaxLength) {
    return characterCount(s) > toMaxLength ? left(s, toMaxLength) : std::string(s);
}

int lines(std::string_view s) {
    const Graphemes chars(s);
    int count = 1;
    for (int i = 0; i < chars.size(); ++i) {
        count += chars.at(i) == "\n" ? 1 : 0;
    }
    return count;
}

StringList createArray(std::string_view s, std::string_view separator) {
    const Graphemes chars(s);
    StringList pieces;
    int start = 0;
    for (const CharRange& found : findOccurrences(chars, separator, Comparison::literal)) {
        pieces.emplace_back(chars.slice(start, found.begin));
        start = found.end;
    }
    // The tail is added even when empty, so n matches give n + 1 pieces and the result is never
    // empty.
    pieces.emplace_back(chars.slice(start, chars.size()));
    return pieces;
}

StringList strUt_splitLines(std::string_view s) {
    const Graphemes chars(s);
    StringList result;
    int start = 0;
    for (int i = 0; i < chars.size(); ++i) {
        if (endsLine(chars.at(i))) {
            result.emplace_back(chars.slice(start, i));
            start = i + 1;
        }
    }
    // After a final line break start equals the size, so no empty entry follows.
    if (start < chars.size()) {
        result.emplace_back(chars.slice(start, chars.size()));
    }
    return result;
}

StringList strUt_splitStringAtN(std::string_view s) {
    return createArray(s, "\n");
}

std::string strUt_joinSplittedStringWithN(const StringList& entries) {
    return joined(entries, "\n");
}

std::string strUt_joinSplittedStringWithSpace(const StringList& entries) {
    return joined(entries, " ");
}

}  // namespace textutil
