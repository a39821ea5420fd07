/*
 * Cuts text by scanning its characters for separators, by ICU's word boundaries, or by a regular
 * expression built from escaped delimiters where a separator can be longer than one character. The
 * cutting functions differ mainly in what becomes of a separator: it is dropped, kept as an entry
 * of its own, or left at the end of its piece.
 */
#include "textutil/tokenize.h"

#include "textutil/graphemes.h"
#include "textutil/internal/icu_text.h"
#include "textutil/line_wrapping.h"
#include "textutil/replace.h"
#include "textutil/su.h"
#include "textutil/text_regex.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <iostream>
#include <memory>

namespace textutil {

namespace {

// s cut at every character for which isSeparator holds; no empty piece, no separator kept.
template <typename Predicate>
StringList piecesBetween(std::string_view s, Predicate isSeparator) {
    const Graphemes chars(s);
    StringList pieces;
    int start = 0;
    // i runs one past the last character so that the end of the text closes the last piece as a
    // separator would. For "a//b" cut at "/", the second slash finds i equal to start and adds
    // nothing, which leaves "a" and "b".
    for (int i = 0; i <= chars.size(); ++i) {
        if (i == chars.size() || isSeparator(chars.at(i))) {
            if (i > start) {
                pieces.emplace_back(chars.slice(start, i));
            }
            start = i + 1;
        }
    }
    return pieces;
}

bool isOneOf(std::string_view character, const StringList& set) {
    return std::find(set.begin(), set.end(), character) != set.end();
}

// Whether a character starts with a letter, a mark or a digit of any script.
bool isAlphanumeric(std::string_view character) {
    UChar32 c = 0;
    int32_t offset = 0;
    // Only the first code point is read, so combining marks after a letter play no part.
    // Ill-formed UTF-8 makes c negative, and such a character then counts as not alphanumeric.
    U8_NEXT(character.data(), offset, static_cast<int32_t>(character.size()), c);
    return c >= 0 && (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

}  // namespace

StringList wordList(std::string_view s) {
    // Static, so the list is built once and the lambda can use it without capturing it.
    static const StringList separators = {" ", ",", "\t", "\n", ".", ";", ":", "!", "?"};
    return piecesBetween(s, [](std::string_view c) { return isOneOf(c, separators); });
}

StringList SU::wordList(std::string_view s) {
    return piecesBetween(s, [](std::string_view c) { return !isAlphanumeric(c); });
}

StringList SU::split(std::string_view s, std::string_view /*withChar*/) {
    return piecesBetween(s, [](std::string_view c) { return c == "/"; });
}

int wordCount(std::string_view s) {
    icu::BreakIterator* breaker = icu_text::threadBreaker<&icu::BreakIterator::createWordInstance,
                                                          &icu::Locale::getDefault>();
    UErrorCode status = U_ZERO_ERROR;
    const icu_text::UTextPtr text = icu_text::openUtf8(s, status);
    if (breaker == nullptr || U_FAILURE(status)) {
        return 0;
    }
    breaker->setText(text.get(), status);
    if (U_FAILURE(status)) {
        return 0;
    }
    int count = 0;
    breaker->first();
    for (int32_t end = breaker->next(); end != icu::BreakIterator::DONE; end = breaker->next()) {
        // The rule status describes the segment that ends at the boundary just reached; values
        // below UBRK_WORD_NONE_LIMIT stand for spaces and punctuation. "Hi, you" has the segments
        // "Hi", ",", " " and "you", and counts 2.
        count += breaker->getRuleStatus() >= UBRK_WORD_NONE_LIMIT ? 1 : 0;
    }
    return count;
}

StringList commaAndSpaceSparatedList(std::string_view s) {
    StringList pieces = createArray(s, ", ");
    for (std::string& piece : pieces) {
        // Cutting at ", " leaves single commas and spaces inside the pieces, so both are taken out
        // here: "a,b, c d" gives "ab" and "cd".
        piece = removingString(removingString(piece, " "), ",");
    }
    return pieces;
}

StringList components(std::string_view s, std::string_view separatedByIncluding) {
    const StringList separators = characters(separatedByIncluding);
    const Graphemes chars(s);
    StringList entries;
    int start = 0;
    for (int i = 0; i < chars.size(); ++i) {
        // "1+-2" with the separators "+-" gives "1", "+", "-" and "2": adjacent separators each
        // get an entry, with no empty one between them.
        if (isOneOf(chars.at(i), separators)) {
            if (i > start) {
                entries.emplace_back(chars.slice(start, i));
            }
            entries.emplace_back(chars.at(i));
            start = i + 1;
        }
    }
    if (start < chars.size()) {
        entries.emplace_back(chars.slice(start, chars.size()));
    }
    return entries;
}

StringList splitOnCharacters(std::string_view s, const StringList& onCharacters,
                             const PieceProgress& process) {
    const Graphemes chars(s);
    StringList pieces;
    int start = 0;
    for (int i = 0; i < chars.size(); ++i) {
        if (isOneOf(chars.at(i), onCharacters)) {
            pieces.emplace_back(chars.slice(start, i + 1));
            start = i + 1;
            // The default callback is empty, and calling an empty std::function throws. The last
            // piece, when it has no separator, is added without a call.
            if (process) {
                process(static_cast<int>(pieces.size()));
            }
        }
    }
    if (start < chars.size()) {
        pieces.emplace_back(chars.slice(start, chars.size()));
    }
    return pieces;
}

StringList splitOnStrings(std::string_view s, const StringList& onStrings) {
    return splitString(s, onStrings);
}

StringList splitString(std::string_view s, const StringList& by) {
    std::string pattern;
    for (const std::string& delimiter : by) {
        // An empty alternative in the pattern would match at every position and cut the text
        // between all characters.
        if (delimiter.empty()) {
            continue;
        }
        // The alternatives are tried in list order, so with "a" before "ab" the text "xab" is cut
        // after "xa" and gives "x" and "b".
        pattern += (pattern.empty() ? "" : "|") + escapedRegexLiteral(delimiter);
    }
    if (pattern.empty()) {
        return {std::string(s)};
    }
    std::string error;
    const std::optional<TextRegex> delimiters = TextRegex::compile(pattern, false, &error);
    if (!delimiters) {
        std::cout << "Invalid regex: " << error << std::endl;
        return {std::string(s)};
    }
    StringList entries;
    std::size_t start = 0;
    for (const TextRange& match : delimiters->matches(s)) {
        entries.emplace_back(s.substr(start, match.begin - start));
        start = match.end;
    }
    // Added even when start is the end of the text: "a," cut at "," gives "a" and an empty entry.
    entries.emplace_back(s.substr(start));
    return entries;
}

}  // namespace textutil
