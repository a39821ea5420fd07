/*
 * Maps UTF-8 texts to another case or normal form by a round trip through ICU's UTF-16 strings:
 * toUnicode, the ICU operation, then toUtf8. All the public mappings but capitalized first test
 * for pure ASCII and then skip ICU, because ASCII text is its own normal form and its letters
 * change case by a fixed offset. The case mappings name the root locale, so the user's language
 * settings do not alter a result.
 */
#include "textutil/unicode_forms.h"

#include "textutil/graphemes.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/stringoptions.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace textutil {

namespace {

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

char asciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The map is a template argument, so that it is inlined (file names are mapped by the hundred
// thousand).
template <char (*map)(char)>
std::string mapAscii(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), map);
    return result;
}

using NormalizerInstance = const icu::Normalizer2* (*)(UErrorCode&);

// text in the normal form of the given normalizer; unchanged when ICU cannot give it.
icu::UnicodeString normalized(const icu::UnicodeString& text, NormalizerInstance instance) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = instance(status);
    if (U_FAILURE(status)) {
        return text;
    }
    icu::UnicodeString result = normalizer->normalize(text, status);
    return U_SUCCESS(status) ? result : text;
}

icu::UnicodeString decomposed(const icu::UnicodeString& text) {
    return normalized(text, icu::Normalizer2::getNFDInstance);
}

bool isWordSeparator(UChar32 c) {
    return u_isUWhiteSpace(c) || c == 0x09;
}

}  // namespace

icu::UnicodeString toUnicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string result;
    // toUTF8String appends to its argument, so result has to start empty.
    text.toUTF8String(result);
    return result;
}

std::string lowercased(std::string_view text) {
    if (isAscii(text)) {
        return mapAscii<asciiLower>(text);
    }
    return toUtf8(toUnicode(text).toLower(icu::Locale::getRoot()));
}

std::string uppercased(std::string_view text) {
    if (isAscii(text)) {
        return mapAscii<asciiUpper>(text);
    }
    return toUtf8(toUnicode(text).toUpper(icu::Locale::getRoot()));
}

std::string capitalized(std::string_view text) {
    const icu::UnicodeString source = toUnicode(text);
    icu::UnicodeString result;
    int32_t i = 0;
    while (i < source.length()) {
        // Each round takes the longest run of only separators or only other characters, stepping
        // by code points so that a surrogate pair is not cut. "hello  wORLD" gives the runs
        // "hello", two spaces and "wORLD", and comes out as "Hello  World".
        int32_t end = i;
        const bool separator = isWordSeparator(source.char32At(i));
        while (end < source.length() && isWordSeparator(source.char32At(end)) == separator) {
            end = source.moveIndex32(end, 1);
        }
        icu::UnicodeString piece(source, i, end - i);
        if (!separator) {
            // The whole piece counts as one word for ICU, so "o'neil" becomes "O'neil", with no
            // second capital after the apostrophe.
            piece.toTitle(nullptr, icu::Locale::getRoot(), U_TITLECASE_WHOLE_STRING);
        }
        result += piece;
        i = end;
    }
    return toUtf8(result);
}

std::string canonicalForm(std::string_view text) {
    if (isAscii(text)) {
        return std::string(text);
    }
    return toUtf8(decomposed(toUnicode(text)));
}

std::string composedForm(std::string_view text) {
    if (isAscii(text)) {
        return std::string(text);
    }
    return toUtf8(normalized(toUnicode(text), icu::Normalizer2::getNFCInstance));
}

std::string caselessForm(std::string_view text) {
    if (isAscii(text)) {
        return mapAscii<asciiLower>(text);
    }
    // Folding can leave text that is no longer decomposed, hence the second pass; the first makes
    // canonically equivalent inputs fold alike.
    return toUtf8(decomposed(decomposed(toUnicode(text)).foldCase(U_FOLD_CASE_DEFAULT)));
}

}  // namespace textutil
