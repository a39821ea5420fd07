// Drives every text library function with arbitrary bytes, positions and counts; the sanitizers
// report any memory fault, undefined behaviour or leak, and the checks below any broken
// invariant (slices that are not pieces of their text, positions outside it).

#include "textutil/case_forms.h"
#include "textutil/graphemes.h"
#include "textutil/inner_text.h"
#include "textutil/kz_search.h"
#include "textutil/line_balance.h"
#include "textutil/line_wrapping.h"
#include "textutil/markup.h"
#include "textutil/number_conversions.h"
#include "textutil/number_locale.h"
#include "textutil/number_parsing.h"
#include "textutil/number_text.h"
#include "textutil/percent_encoding.h"
#include "textutil/positions.h"
#include "textutil/replace.h"
#include "textutil/search.h"
#include "textutil/shortest_text.h"
#include "textutil/string_lists.h"
#include "textutil/su.h"
#include "textutil/text_match.h"
#include "textutil/text_regex.h"
#include "textutil/tokenize.h"
#include "textutil/unicode_forms.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace textutil;

// Stops the run with a message when an invariant does not hold.
void require(bool condition, const char* what) {
    // Unlike assert, this check also holds in builds with NDEBUG, and the abort makes the fuzzer
    // report the input as a crash.
    if (!condition) {
        std::cerr << "invariant broken: " << what << '\n';
        std::abort();
    }
}

// Asks only whether the bytes occur somewhere, not whether they come from the right place: for
// "abcb", either b passes as a slice.
bool isPieceOf(std::string_view piece, std::string_view text) {
    return piece.empty() || text.find(piece) != std::string_view::npos;
}

// Gives the list overload of kzSearchContains something to search; each element answers through
// the string overload on its own text.
struct Element : KZSearchable {
    explicit Element(std::string t) : text(std::move(t)) {}
    std::string text;
    bool kzSearchMatches(std::string_view query) const override {
        return kzSearchContains(text, query);
    }
};

void positionFunctions(const std::string& s, int a, int b) {
    // Sizes and positions in chars count characters, while offset() and s.size() count bytes. For
    // "é" as two UTF-8 bytes, size() is 1 and the last offset is 2.
    const Graphemes chars(s);
    require(chars.slice(0, chars.size()) == s, "characters cover the text");
    require(chars.offset(chars.size()) == s.size(), "last offset is the length");
    require(length(s) == chars.size() && strUt_length(s) == chars.size(), "length");
    // a and b go in unclamped, so they may be negative, past the end or in reverse order. Whatever
    // the slicing functions make of that, the result must be empty or occur in s.
    for (const std::string& piece : {at(s, a, b),
                                     at(s, a),
                                     charAt(s, a),
                                     strUt_getChar(s, b),
                                     subString(s, a, b),
                                     strUt_getSubString(s, a, b),
                                     left(s, a),
                                     right(s, a),
                                     first(s),
                                     last(s),
                                     stripLeft(s, a),
                                     stripRight(s, b),
                                     stripFirst(s),
                                     strUt_getLeft(s, a),
                                     strUt_getRight(s, b),
                                     strUt_stripLeft(s, a),
                                     strUt_stripRight(s, b),
                                     substringFrom(s, a),
                                     substringTo(s, b),
                                     substring(s, a, b)}) {
        require(isPieceOf(piece, s), "a slice is a piece of its text");
    }
    require(indexFrom(s, a) <= s.size(), "index inside the text");
    require(static_cast<int>(strUt_splitStringToCharArray(s).size()) == chars.size(),
            "one entry per character");
    // The conversion to an unsigned type comes before the remainder, so a negative a still gives
    // an offset from 0 to s.size(). The + 1 lets the end offset be drawn and avoids a division by
    // zero for an empty text.
    require(chars.positionOfOffset(static_cast<std::size_t>(a) % (s.size() + 1)) <= chars.size(),
            "position of an offset");
}

void searchFunctions(const std::string& s, const std::string& t, int a, int b) {
    for (bool ignoreCase : {false, true}) {
        prefix(s, t, ignoreCase);
        suffix(s, t, ignoreCase);
    }
    for (Comparison comparison :
         {Comparison::literal, Comparison::exact, Comparison::caseInsensitive}) {
        if (const auto index = indexOf(s, t, comparison)) {
            // The bound is strict, so a hit at the very end, or any hit in an empty text, breaks
            // the invariant.
            require(*index < s.size(), "found index inside the text");
        }
        for (const TextRange& range : ranges(s, t, comparison)) {
            // Empty ranges are refused as well: a caller that moves on by the length of a range
            // would otherwise stand still.
            require(range.begin < range.end && range.end <= s.size(), "range inside the text");
        }
        indexes(s, t, comparison);
        replaceOccurrences(s, t, "#", comparison);
        textEquals(s, t, comparison);
    }
    const int found = strUt_position(s, t, a, b);
    // The result is checked against length(s), so it is a position in characters, not bytes. -1
    // stands for no hit; any other value must not lie before the start a.
    require(found == -1 || (found >= a && found < length(s)), "position inside the text");
    position(s, t, a, b);
}

void replaceFunctions(const std::string& s, const std::string& t, const std::string& u) {
    replace(s, t, u);
    replace(s, t, u, false);
    searchAndReplace(s, t, u);
    searchAndReplace(s, t, u, true);
    strUt_searchAndReplace(s, t, u);
    removingString(s, t);
    removingSpaces(s);
    removingTabs(s);
    removingNewLines(s);
    removingSpacesAndTabs(s);
    for (const std::string& piece :
         {removingStringAtBeginning(s, t), removingStringAtEnd(s, t), trimAtBeginning(s, t),
          trimAtEnd(s, t), trimNewLinesAtBeginning(s), trimNewLinesAtEnd(s),
          trimWhitespacesAtBeginningAndEnd(s), stripLeft(s, t), stripRight(s, t, true),
          strUt_stripSpacesInSuffix(s)}) {
        require(isPieceOf(piece, s), "trimmed text is a piece of its text");
    }
    strUt_acceptChars(s, t, u);
    accept(s, t);
    for (const std::string& run : strUt_getSubstrings(s, t)) {
        require(!run.empty(), "no empty run");
    }
    quoted(s);
    strUt_doubleQuotes(s);
    // s is const, so these two work on a copy, and the second starts from whatever the first left
    // in it.
    std::string grown = s;
    addIfNotAlreadyPresent(grown, t, u);
    addNameIfNotAlreadyPresent(grown, t, u);
    std::ostringstream sink;
    // std::cout writes into a local sink while p runs, which keeps arbitrary bytes out of the
    // fuzzer's output. The old buffer must be back before sink is destroyed, or std::cout would
    // keep a dangling pointer.
    std::streambuf* previous = std::cout.rdbuf(sink.rdbuf());
    p(s);
    std::cout.rdbuf(previous);
}

void caseAndListFunctions(const std::string& s, const std::string& t, int a) {
    lowercased(s);
    uppercased(s);
    capitalized(s);
    canonicalForm(s);
    caselessForm(s);
    stringArraysDifferences({s, t}, {t});
    stringArraysDifferencesWithIgnoreCase({s}, {t, s});
    KZSearch::find(t, s);
    KZSearch::find(t, std::vector<std::string>{s, t});
    KZSearch::string(std::optional<int>(a));
    float asFloat = 0;
    // Copies the bits instead of converting the value, so that infinities, NaN and denormals turn
    // up too: 1065353216 becomes 1.0f and 2139095040 becomes infinity.
    std::memcpy(&asFloat, &a, sizeof asFloat);
    KZSearch::string(std::optional<float>(asFloat));
    shortestText(static_cast<double>(asFloat) * a);
    kzSearchContains(s, t);
    kzSearchContains(std::vector<Element>{Element(s), Element(t)}, t);
}

void innerTextFunctions(const std::string& s, const std::string& prev, const std::string& succ,
                        int a) {
    strUt_getInnerText(s, prev, succ, a);
    innerText(s, prev, succ);
    prefixText(s, prev);
    suffixText(s, succ);
    strUt_getInnerTextMostNested(s, prev, succ);
    // The predicate accepts inner texts of even byte length when a is even and of odd length when
    // it is odd. a & 1 is 0 or 1 for negative numbers too, where a % 2 could be -1 and match no
    // length.
    strUt_getInnerTextMostNested(
        s, prev, succ, [a](const std::string& inner) { return inner.size() % 2 == (a & 1); });
    strUt_removeInnerText(s, prev, succ);
    require(strUt_removeAllInnerTexts(s, prev, succ).size() <= s.size(),
            "removing sections never grows the text");
    // Every pair of delimiter variants is tried: keep the delimiters short.
    strUt_getInnerTextMissing1(s, prev.substr(0, 12), succ.substr(0, 12));
    strUt_getStringMinusAChar(prev);
}

void markupFunctions(const std::string& s, const std::string& t, bool flag) {
    removeTag(s, t);
    removeNumbersInsideSquareBrackets(s);
    strUt_fixHtmlLinks(s);
    isValidEmail(s);
    customPercEnc(s, flag);
    customPercEnc25207(s, flag);
    strUt_getPercentEncoding(s);
    pEnc(s);
    strUt_deAmpersand(s);
    // Here t is a pattern as it stands, valid or not, and only compiling it is exercised. Below it
    // is escaped first, so that it should stand for itself.
    TextRegex::compile(t, flag);
    if (const auto literal = TextRegex::compile(escapedRegexLiteral(t), flag)) {
        // An empty or non-ASCII t is exempt from the check. For the rest, the escaped pattern must
        // find at least one match in the text it was made from.
        require(t.empty() || !literal->matches(t).empty() || !isAscii(t),
                "an escaped literal matches its own text");
        literal->removingMatches(s);
        literal->matchesWhole(s);
    }
}

// Joins with nothing in between, so a comparison with the source text holds only if the separators
// are among the pieces.
std::string concatenated(const StringList& pieces) {
    std::string text;
    for (const std::string& piece : pieces) {
        text += piece;
    }
    return text;
}

// Drops the line boundaries, so that two arrangements of the same words compare equal.
StringList allWords(const LineList& lines) {
    StringList words;
    for (const WordList& line : lines) {
        words.insert(words.end(), line.begin(), line.end());
    }
    return words;
}

// Balancing remembers every arrangement it meets: keep the wrapped text short.
void lineFunctions(const std::string& s, const std::string& t, int a, int b) {
    // The cut is made at 200 bytes and may split a multi-byte character, so these functions also
    // meet broken UTF-8 at the end.
    const std::string shortText = s.substr(0, 200);
    // The remainder keeps the sign of a, so width runs from -63 to 63: -70 gives -6. The elegant
    // splitters and normalize get it as it is, while simpleSplitInLines gets at least 1.
    const int width = a % 64;
    elegantSplitInLines(shortText, width);
    elegantSplitInLinesAndCompact(shortText, width);
    LineList wrapped;
    for (const std::string& line : simpleSplitInLines(shortText, std::max(width, 1))) {
        wrapped.push_back(createArray(line, " "));
    }
    const LineList balanced = normalize(wrapped, width);
    require(allWords(balanced) == allWords(wrapped), "balancing keeps the words in order");
    const double before = variance(wrapped);
    // A NaN variance before balancing leaves nothing to compare, so it passes. Written as a
    // negated "greater than", the check also lets a NaN after balancing through.
    require(std::isnan(before) || !(variance(balanced) > before), "balancing never worsens");
    shiftLastWord(wrapped, b);
    flatten(wrapped, b % 4);
    flatten(createArray(shortText, " "), b % 4);
    maxLinesLengthWarning(s, a, b);
    splitAtCharacter(s, a);
    autoLineFeed(s, a);
    require(isPieceOf(bound(s, a), s), "a bound text is a piece of its text");
    require(lines(s) >= 1, "at least one line");
    // Joining must restore the text byte for byte, including empty lines and a line break at the
    // end.
    require(strUt_joinSplittedStringWithN(strUt_splitStringAtN(s)) == s, "lines joined again");
    for (const std::string& line : strUt_splitLines(s)) {
        require(isPieceOf(line, s), "a line is a piece of its text");
    }
    strUt_joinSplittedStringWithSpace(createArray(s, t));
}

void numberFunctions(const std::string& s, std::int64_t n, double x, float f, int a) {
    bigNumbers(n);
    bigNumbers2Commas(n);
    string(n);
    string(x);
    readableBigNumberUsingLocale(n);
    readableBigNumberUsingLocale(n, icu::Locale("de_DE"));
    toInt16(n);
    toInt32(n);
    minutes(n);
    hours(n);
    // The width is kept within 63 either way, since an arbitrary int could ask for gigabytes of
    // padding.
    pad(n, a % 64);
    strUt_getReadableNumber(n);
    strUt_increasePercentage(n, static_cast<std::int64_t>(a));
    strUt_increasePercentage(f, static_cast<float>(x));
    // The braced list needs one common type, so a formatter with another signature cannot join it
    // and has to be called separately, as those below are.
    for (const auto& format : {fixedComma1, fixedComma2, fixedComma3, fixedComma4, smartComma,
                               smartComma0, smartComma1, smartComma2, smartNullComma, percentage1,
                               percentage1Or0, intIfIsInt3, simpleD, strUt_numToString}) {
        format(x);
    }
    percentage(x);
    toInt(x);
    split(x);
    // From -399 to 399 digits goes past the decimal exponents a double can hold, about 308, so
    // scaling by a power of ten can overflow or drop to zero.
    round(x, a % 400);
    intRound(x, a % 400);
    fractional1(x);
    doublePercentage(x, n, a, a, n);
    perc(f, a % 2000, a & 1);
    percentage(f, a & 1);
    d10(f);
    strUt_zeroOneDigitDecimal(f);
    strUt_doubleToString(x, a);
    strUt_getCurrencyString(f, a & 1, static_cast<float>(x));
    SU::readableDecimal(x, a);
    SU::ratioPercentage(n, a);
    toInt(s);
    toDouble(s);
    pad3(s);
    strUt_pad(s, a % 64);
    strUt_getBooleanValue(s);
    strUt_doubleList(s);
    strUt_filter::intField(s);
    strUt_filter::floatField(s);
}

void tokenFunctions(const std::string& s, const std::string& t) {
    identifierTokenize(s);
    splitCamelCase(s);
    lowercaseFirst(s);
    firstCapitalized(s);
    capitalizedSentence(s);
    uppercaseSentence(s);
    diacritingInsensitiveFolding(s);
    strUt_getAcronym(s);
    wordList(s);
    SU::wordList(s);
    SU::split(s, t);
    wordCount(s);
    commaAndSpaceSparatedList(s);
    // The pieces must add up to the whole text, so the separators have to be returned along with
    // what lies between them.
    require(concatenated(components(s, t)) == s, "components cover the text");
    const StringList separators = characters(t);
    require(concatenated(splitOnCharacters(s, separators)) == s, "pieces cover the text");
    // The second separator is taken from the start of s, so one is sure to occur in any non-empty
    // text. For an empty s it is empty itself.
    splitString(s, {t, s.substr(0, 3)});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // The order of these reads decides which input bytes become which argument. Changing it gives
    // saved corpus inputs another meaning. s comes last because it takes all that is left.
    const int a = input.ConsumeIntegral<int>();
    const int b = input.ConsumeIntegral<int>();
    const bool flag = input.ConsumeBool();
    const std::string t = input.ConsumeRandomLengthString(64);
    const std::string u = input.ConsumeRandomLengthString(64);
    const std::string s = input.ConsumeRemainingBytesAsString();

    positionFunctions(s, a, b);
    searchFunctions(s, t, a, b);
    replaceFunctions(s, t, u);
    caseAndListFunctions(s, t, a);
    innerTextFunctions(s, t, u, b);
    markupFunctions(s, t, flag);
    lineFunctions(s, t, a, b);
    std::int64_t n = 0;
    double x = 0;
    float f = 0;
    // Copies no more than u holds; a shorter text leaves the other bytes at the zero set above.
    // With three bytes in u, five bytes of n stay zero.
    std::memcpy(&n, u.data(), std::min(u.size(), sizeof n));
    // Any bit pattern may result, so x can be NaN, infinite or denormal, as f can be from the bits
    // of b.
    std::memcpy(&x, t.data(), std::min(t.size(), sizeof x));
    std::memcpy(&f, &b, sizeof f);
    numberFunctions(s, n, x, f, a);
    tokenFunctions(s, t);
    return 0;
}
