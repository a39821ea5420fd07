/*
 * Finds one text inside another and tests beginnings and endings. prefix and suffix cut a piece as
 * long as the sought text and compare it. The searches split the text into Graphemes and call
 * findOccurrences, whose results are character ranges; indexOf, ranges and indexes convert these
 * to byte offsets, while strUt_position and position keep character positions.
 */
#include "textutil/search.h"

#include "textutil/positions.h"
#include "textutil/unicode_forms.h"

#include <string>

namespace textutil {

namespace {

// The texts compared by prefix and suffix, lower-cased when asked.
std::pair<std::string, std::string> comparedPair(std::string_view s, std::string_view p,
                                                 bool ignoreCase) {
    if (ignoreCase) {
        return {lowercased(s), lowercased(p)};
    }
    return {std::string(s), std::string(p)};
}

}  // namespace

bool prefix(std::string_view s, std::string_view p, bool ignoreCase) {
    const auto [text, part] = comparedPair(s, p, ignoreCase);
    // The length is taken after lower-casing, since that can change the number of characters. If
    // text is shorter than part, left returns all of it and the comparison fails.
    return textEquals(left(text, length(part)), part, Comparison::exact);
}

bool suffix(std::string_view s, std::string_view p, bool ignoreCase) {
    const auto [text, part] = comparedPair(s, p, ignoreCase);
    return textEquals(right(text, length(part)), part, Comparison::exact);
}

std::optional<std::size_t> indexOf(std::string_view s, std::string_view text, Comparison options) {
    const Graphemes chars(s);
    // Stops after one occurrence, as only the first is needed.
    const std::vector<CharRange> found = findOccurrences(chars, text, options, 0, 1);
    if (found.empty()) {
        return std::nullopt;
    }
    // Characters become bytes here: in "héllo" with a two-byte "é", the first "l" is character 2
    // but byte 3.
    return chars.offset(found.front().begin);
}

std::vector<std::size_t> indexes(std::string_view s, std::string_view of, Comparison options) {
    std::vector<std::size_t> result;
    for (const TextRange& range : ranges(s, of, options)) {
        result.push_back(range.begin);
    }
    return result;
}

std::vector<TextRange> ranges(std::string_view s, std::string_view of, Comparison options) {
    const Graphemes chars(s);
    std::vector<TextRange> result;
    for (const CharRange& found : findOccurrences(chars, of, options)) {
        result.push_back(chars.byteRange(found.begin, found.end));
    }
    return result;
}

int strUt_position(std::string_view srcText, std::string_view subString, int startAt,
                   int recurrence) {
    const Graphemes chars(srcText);
    // startAt >= size also covers the empty text, where even 0 is rejected.
    if (startAt < 0 || startAt >= chars.size() || recurrence < 0) {
        return -1;
    }
    // Asks for no more occurrences than needed, so the last one found is the wanted one. For "bc"
    // in "abcabcabc" with recurrence 1, two are requested, at 1 and 4, and 4 is returned. Widening
    // before the + 1 avoids int overflow.
    const std::vector<CharRange> found = findOccurrences(
        chars, subString, Comparison::literal, startAt, static_cast<std::size_t>(recurrence) + 1);
    if (found.size() <= static_cast<std::size_t>(recurrence)) {
        return -1;
    }
    return found.back().begin;
}

std::optional<int> position(std::string_view s, std::string_view of, int startingFromChar,
                            int recurrence) {
    const int found = strUt_position(s, of, startingFromChar, recurrence);
    return found == -1 ? std::nullopt : std::optional<int>(found);
}

}  // namespace textutil
