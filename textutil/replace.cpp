/*
 * Edits text in three ways. The replacing and removing functions end in replaceOccurrences and
 * differ in the Comparison they pass; the trimming functions move an index inward over whole
 * characters and copy the slice that is left; the filtering functions test each character against
 * a CharacterSet. Smaller helpers quote, append or print. Most functions return a new string, but
 * the two add functions change their first argument in place.
 */
#include "textutil/replace.h"

#include "textutil/graphemes.h"
#include "textutil/positions.h"
#include "textutil/search.h"
#include "textutil/text_match.h"
#include "textutil/unicode_forms.h"

#include <unicode/uchar.h>

#include <iostream>
#include <unordered_set>

namespace textutil {

namespace {

// Whether a character is one code point of the trimmed set: the tab and the space separators.
bool isTrimmedWhitespace(std::string_view character) {
    // One-byte characters are decided here without a conversion to UTF-16; other one-byte
    // characters, such as a line feed, are not trimmed.
    if (character.size() == 1) {
        return character[0] == ' ' || character[0] == '\t';
    }
    const icu::UnicodeString text = toUnicode(character);
    // The count comes first because only a lone code point qualifies: a no-break space is trimmed,
    // but a space followed by a combining accent is two code points and stays.
    return text.countChar32() == 1 && u_charType(text.char32At(0)) == U_SPACE_SEPARATOR;
}

// The characters of a text as their canonical forms, for membership tests.
class CharacterSet {
  public:
    explicit CharacterSet(std::string_view chars) {
        const Graphemes g(chars);
        for (int i = 0; i < g.size(); ++i) {
            // Insertion and lookup must use the same form. That way a precomposed "é" in the set
            // also accepts "e" followed by a combining acute accent. Duplicates collapse into one
            // entry.
            forms_.insert(canonicalForm(g.at(i)));
        }
    }
    bool contains(std::string_view character) const {
        return forms_.count(canonicalForm(character)) != 0;
    }

  private:
    std::unordered_set<std::string> forms_;
};

}  // namespace

std::string replace(std::string_view s, std::string_view target, std::string_view with,
                    bool ignoreCase) {
    // Literal is the case-sensitive choice here, while searchAndReplace uses exact, so the two can
    // differ on text that is canonically equivalent but stored in different forms.
    return replaceOccurrences(s, target, with,
                              ignoreCase ? Comparison::caseInsensitive : Comparison::literal);
}

std::string searchAndReplace(std::string_view s, std::string_view search,
                             std::string_view replaceWith, bool ignoreCase) {
    return replaceOccurrences(s, search, replaceWith,
                              ignoreCase ? Comparison::caseInsensitive : Comparison::exact);
}

std::string strUt_searchAndReplace(std::string_view originalText, std::string_view search,
                                   std::string_view replace) {
    return replaceOccurrences(originalText, search, replace, Comparison::exact);
}

std::string removingString(std::string_view s, std::string_view text) {
    return searchAndReplace(s, text, "");
}

std::string removingSpaces(std::string_view s) {
    return removingString(s, " ");
}

std::string removingTabs(std::string_view s) {
    return removingString(s, "\t");
}

std::string removingNewLines(std::string_view s) {
    return removingString(s, "\n");
}

std::string removingSpacesAndTabs(std::string_view s) {
    return removingTabs(removingSpaces(s));
}

std::string removingStringAtBeginning(std::string_view s, std::string_view c) {
    const Graphemes chars(s);
    int start = 0;
    // Compares one character at a time, so a longer c, such as "ab", never matches and s comes
    // back whole. The bound on start also ends the loop when every character matches.
    while (start < chars.size() && textEquals(chars.at(start), c, Comparison::exact)) {
        ++start;
    }
    return std::string(chars.slice(start, chars.size()));
}

std::string removingStringAtEnd(std::string_view s, std::string_view c) {
    const Graphemes chars(s);
    int end = chars.size();
    // end is exclusive, so the character under test is at end - 1; the check for end > 0 must come
    // first to keep that index valid.
    while (end > 0 && textEquals(chars.at(end - 1), c, Comparison::exact)) {
        --end;
    }
    return std::string(chars.slice(0, end));
}

std::string trimAtBeginning(std::string_view s, std::string_view c) {
    return removingStringAtBeginning(s, c);
}

std::string trimAtEnd(std::string_view s, std::string_view c) {
    return removingStringAtEnd(s, c);
}

std::string trimNewLinesAtBeginning(std::string_view s) {
    return trimAtBeginning(s, "\n");
}

std::string trimNewLinesAtEnd(std::string_view s) {
    return trimAtEnd(s, "\n");
}

std::string trimWhitespacesAtBeginningAndEnd(std::string_view s) {
    const Graphemes chars(s);
    int begin = 0;
    int end = chars.size();
    while (begin < end && isTrimmedWhitespace(chars.at(begin))) {
        ++begin;
    }
    // Stops at begin rather than 0, so a text made only of whitespace leaves begin equal to end
    // and gives an empty slice.
    while (end > begin && isTrimmedWhitespace(chars.at(end - 1))) {
        --end;
    }
    return std::string(chars.slice(begin, end));
}

std::string stripLeft(std::string_view s, std::string_view t, bool caseInsensitive) {
    // The inner call has an int argument and so picks the overload from positions.h. It cuts the
    // original s, not a lower-cased copy, so the remainder keeps its case: "Re: Hi" without "re:
    // ", ignoring case, gives "Hi". The count is in characters, not bytes.
    return prefix(s, t, caseInsensitive) ? stripLeft(s, length(t)) : std::string(s);
}

std::string stripRight(std::string_view s, std::string_view t, bool caseInsensitive) {
    return suffix(s, t, caseInsensitive) ? stripRight(s, length(t)) : std::string(s);
}

std::string strUt_stripSpacesInSuffix(std::string_view s) {
    return removingStringAtBeginning(s, " ");
}

std::string strUt_acceptChars(std::string_view srcString, std::string_view acceptedChars,
                              std::string_view replaceWith) {
    const CharacterSet accepted(acceptedChars);
    const Graphemes chars(srcString);
    std::string result;
    for (int i = 0; i < chars.size(); ++i) {
        const std::string_view character = chars.at(i);
        // Replacement is per character, not per run: "a12b" with "ab" accepted and "_" as
        // replacement gives "a__b". Accepted characters are copied in the form they have in
        // srcString, not in canonical form.
        result += accepted.contains(character) ? character : replaceWith;
    }
    return result;
}

std::string accept(std::string_view s, std::string_view chars) {
    return strUt_acceptChars(s, chars);
}

std::vector<std::string> strUt_getSubstrings(std::string_view srcText,
                                             std::string_view acceptedChars) {
    const CharacterSet accepted(acceptedChars);
    const Graphemes chars(srcText);
    std::vector<std::string> runs;
    std::string run;
    for (int i = 0; i < chars.size(); ++i) {
        const std::string_view character = chars.at(i);
        if (accepted.contains(character)) {
            // A run grows until a rejected character closes it. With the digits accepted, "12ab34"
            // gives "12" at the "a", nothing at the "b" because the run is empty, and "34" after
            // the loop.
            run += character;
        } else if (!run.empty()) {
            runs.push_back(std::move(run));
            // A moved-from string has an unspecified value, so it must be cleared before the next
            // run starts.
            run.clear();
        }
    }
    // A run that reaches the end of the text has no rejected character to close it.
    if (!run.empty()) {
        runs.push_back(std::move(run));
    }
    return runs;
}

std::string quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

std::string strUt_doubleQuotes(std::string_view s) {
    return quoted(s);
}

void addIfNotAlreadyPresent(std::string& s, std::string_view x, std::string_view separator) {
    // This looks for x anywhere in s, not for a separated item: with s "abc" and x "b" nothing is
    // appended.
    if (!containsText(s, x, Comparison::exact)) {
        s.append(separator).append(x);
    }
}

void addNameIfNotAlreadyPresent(std::string& s, std::string_view x, std::string_view separator) {
    if (!containsText(s, lowercased(x), Comparison::exact)) {
        s.append(separator).append(capitalized(x));
    }
}

void p(std::string_view s) {
    std::cout << s << ": " << s << '\n';
}

}  // namespace textutil
