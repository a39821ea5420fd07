// Drives every text library function with arbitrary bytes, positions and counts; the sanitizers
// report any memory fault, undefined behaviour or leak, and the checks below any broken
// invariant (slices that are not pieces of their text, positions outside it).

#include "textutil/graphemes.h"
#include "textutil/inner_text.h"
#include "textutil/kz_search.h"
#include "textutil/markup.h"
#include "textutil/percent_encoding.h"
#include "textutil/positions.h"
#include "textutil/replace.h"
#include "textutil/search.h"
#include "textutil/shortest_text.h"
#include "textutil/string_lists.h"
#include "textutil/text_match.h"
#include "textutil/text_regex.h"
#include "textutil/unicode_forms.h"

#include <fuzzer/FuzzedDataProvider.h>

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
    if (!condition) {
        std::cerr << "invariant broken: " << what << '\n';
        std::abort();
    }
}

bool isPieceOf(std::string_view piece, std::string_view text) {
    return piece.empty() || text.find(piece) != std::string_view::npos;
}

struct Element : KZSearchable {
    explicit Element(std::string t) : text(std::move(t)) {}
    std::string text;
    bool kzSearchMatches(std::string_view query) const override {
        return kzSearchContains(text, query);
    }
};

void positionFunctions(const std::string& s, int a, int b) {
    const Graphemes chars(s);
    require(chars.slice(0, chars.size()) == s, "characters cover the text");
    require(chars.offset(chars.size()) == s.size(), "last offset is the length");
    require(length(s) == chars.size() && strUt_length(s) == chars.size(), "length");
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
            require(*index < s.size(), "found index inside the text");
        }
        for (const TextRange& range : ranges(s, t, comparison)) {
            require(range.begin < range.end && range.end <= s.size(), "range inside the text");
        }
        indexes(s, t, comparison);
        replaceOccurrences(s, t, "#", comparison);
        textEquals(s, t, comparison);
    }
    const int found = strUt_position(s, t, a, b);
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
    std::string grown = s;
    addIfNotAlreadyPresent(grown, t, u);
    addNameIfNotAlreadyPresent(grown, t, u);
    std::ostringstream sink;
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
    TextRegex::compile(t, flag);
    if (const auto literal = TextRegex::compile(escapedRegexLiteral(t), flag)) {
        require(t.empty() || !literal->matches(t).empty() || !isAscii(t),
                "an escaped literal matches its own text");
        literal->removingMatches(s);
        literal->matchesWhole(s);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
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
    return 0;
}
