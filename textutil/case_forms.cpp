/*
 * Each function cuts a text into pieces, maps them and joins the results. The identifier and
 * first-character functions cut with Graphemes, so a letter with its combining marks is mapped as
 * one unit. The first-character functions differ only in the pair of maps they hand to
 * mappedFirst, while identifierTokenize filters its input for identifierCase.
 */
#include "textutil/case_forms.h"

#include "textutil/graphemes.h"
#include "textutil/line_wrapping.h"
#include "textutil/positions.h"
#include "textutil/replace.h"
#include "textutil/text_regex.h"
#include "textutil/unicode_forms.h"

#include <unicode/uchar.h>

#include <optional>

namespace textutil {

namespace {

// The leading space belongs to the set because identifierCase needs the surviving spaces to see
// where a word starts.
constexpr std::string_view identifierCharacters =
    " qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM0123456789";

bool isDigit(std::string_view character) {
    return character.size() == 1 && character[0] >= '0' && character[0] <= '9';
}

// s with its first character mapped by firstMap and the rest by restMap.
std::string mappedFirst(std::string_view s, std::string (*firstMap)(std::string_view),
                        std::string (*restMap)(std::string_view)) {
    // For an empty text both at(0) and the slice are empty views, so no separate check is needed.
    const Graphemes chars(s);
    return firstMap(chars.at(0)) + restMap(chars.slice(1, chars.size()));
}

std::string unchanged(std::string_view s) {
    return std::string(s);
}

}  // namespace

std::string identifierCase(std::string_view s) {
    const Graphemes chars(s);
    std::string result;
    bool afterSpace = false;
    for (int i = 0; i < chars.size(); ++i) {
        const std::string_view character = chars.at(i);
        if (character == " ") {
            // Only the flag is set, so a run of spaces counts once, trailing spaces vanish and a
            // leading space makes the first letter upper-case.
            afterSpace = true;
            continue;
        }
        result += afterSpace ? uppercased(character) : std::string(character);
        afterSpace = false;
    }
    return result;
}

std::string identifierTokenize(std::string_view s) {
    const Graphemes chars(s);
    for (int i = 0; i < chars.size(); ++i) {
        std::string first = lowercased(chars.at(i));
        if (!isDigit(first)) {
            // "3D model" skips "3", lower-cases "D" and passes " model" on, which comes back as
            // "Model".
            return first + identifierCase(strUt_acceptChars(chars.slice(i + 1, chars.size()),
                                                            identifierCharacters));
        }
    }
    return {};
}

std::string splitCamelCase(std::string_view s) {
    // Both alternatives match zero-width positions, so no letter is consumed; the pattern is
    // compiled once, on the first call.
    static const std::optional<TextRegex> boundary =
        TextRegex::compile("(?<=[a-z])(?=[A-Z])|(?<=[A-Z])(?=[A-Z][a-z])", false);
    if (!boundary) {
        return std::string(s);
    }
    std::string result;
    std::size_t copied = 0;
    for (const TextRange& match : boundary->matches(s)) {
        // For "myURLString" the matches begin at 2 and 5, so "my" and "URL" are copied here and
        // "String" after the loop.
        result.append(s.substr(copied, match.begin - copied));
        result += ' ';
        copied = match.begin;
    }
    result.append(s.substr(copied));
    return result;
}

std::string lowercaseFirst(std::string_view s) {
    return mappedFirst(s, lowercased, unchanged);
}

std::string firstUppercased(std::string_view s) {
    return mappedFirst(s, uppercased, unchanged);
}

std::string firstCapitalized(std::string_view s) {
    return mappedFirst(s, capitalized, unchanged);
}

std::string capitalizingFirstLetter(std::string_view s) {
    return mappedFirst(s, uppercased, lowercased);
}

void capitalizeFirstLetter(std::string& s) {
    s = capitalizingFirstLetter(s);
}

std::string capitalizedSentence(std::string_view s) {
    return mappedFirst(s, capitalized, lowercased);
}

std::string uppercaseSentence(std::string_view s) {
    StringList lines = strUt_splitStringAtN(s);
    for (std::string& line : lines) {
        // Lower-casing comes first, since it would otherwise undo the upper-cased first character.
        line = firstUppercased(lowercased(line));
    }
    return strUt_joinSplittedStringWithN(lines);
}

std::string diacritingInsensitiveFolding(std::string_view s) {
    const icu::UnicodeString decomposed = toUnicode(canonicalForm(s));
    icu::UnicodeString kept;
    // Steps by whole code points, so a surrogate pair is never split.
    for (int32_t i = 0; i < decomposed.length(); i = decomposed.moveIndex32(i, 1)) {
        const UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK) {
            kept.append(c);
        }
    }
    // Recomposing joins again what decomposition split without producing non-spacing marks, such
    // as Hangul syllables.
    return lowercased(composedForm(toUtf8(kept)));
}

std::string acronym(std::string_view s) {
    std::string result;
    for (const std::string& piece : createArray(s, " ")) {
        result += first(piece);
    }
    return result;
}

std::string strUt_getAcronym(std::string_view s, bool capitalize) {
    return capitalize ? uppercased(acronym(s)) : acronym(s);
}

}  // namespace textutil
