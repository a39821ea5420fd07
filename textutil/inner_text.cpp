/*
 * Enclosed text is found by two searches, one for the prefix and one for the successor in what
 * follows it. strUt_getInnerText does this, and the other extraction functions call it with
 * adjusted inputs: a marker added at one end, a delimiter put back, or a delimiter variant.
 * Removal runs its own searches and joins the parts around the cut. The loops that narrow or
 * remove continue only while the text gets shorter, so they end for every input.
 */
#include "textutil/inner_text.h"

#include "textutil/graphemes.h"
#include "textutil/positions.h"
#include "textutil/search.h"

#include <cstdint>

namespace textutil {

namespace {

bool holds(std::string_view text, std::string_view part) {
    return strUt_position(text, part, 0) != -1;
}

std::string joined(std::string_view a, std::string_view b) {
    std::string result(a);
    result += b;
    return result;
}

// One narrowing step towards the innermost enclosure.
std::string narrowed(const std::string& inner, std::string_view prevText, std::string_view succText,
                     bool hasPrev, bool hasSucc) {
    if (hasSucc && !hasPrev) {
        // The search needs both delimiters, so the missing prefix is put in front and the part of
        // inner before succText results.
        return strUt_getInnerText(joined(prevText, inner), prevText, succText);
    }
    if (hasPrev && !hasSucc) {
        // An earlier search cut inner off just before succText; appending it again closes the
        // enclosure that inner still opens.
        return strUt_getInnerText(joined(inner, succText), prevText, succText);
    }
    return strUt_getInnerText(inner, prevText, succText);
}

}  // namespace

std::string strUt_getInnerText(std::string_view srcText, std::string_view prevText,
                               std::string_view succText, int recurrence) {
    const int p = strUt_position(srcText, prevText, 0, recurrence);
    if (p == -1) {
        return {};
    }
    // In "a(b)c" p is 1 and start is 2; ")" is then found at 1 within "b)c", so the slice [2, 3)
    // gives "b".
    const std::int64_t start = std::int64_t{p} + length(prevText);
    const Graphemes chars(srcText);
    const std::string_view rest = chars.slice(start, chars.size());
    const int q = strUt_position(rest, succText, 0);
    if (q == -1) {
        // Adjacent delimiters also give the empty string, so a caller cannot tell the two cases
        // apart.
        return {};
    }
    return std::string(chars.slice(start, start + q));
}

std::string innerText(std::string_view s, std::string_view between, std::string_view andText) {
    return strUt_getInnerText(s, between, andText);
}

std::string prefixText(std::string_view s, std::string_view upTo) {
    static constexpr std::string_view marker = "%%%PREFIX%%%";
    // With the marker in front, "a=b" up to "=" becomes an enclosure holding "a".
    return innerText(joined(marker, s), marker, upTo);
}

std::string suffixText(std::string_view s, std::string_view from) {
    static constexpr std::string_view marker = "%%%SUFFIX%%%";
    // Here the marker closes the text, so "a=b" from "=" gives "b".
    return innerText(joined(s, marker), from, marker);
}

std::string strUt_getInnerTextMostNested(std::string_view srcText, std::string_view prevText,
                                         std::string_view succText,
                                         const InnerTextCheck& crcfunction) {
    std::string inner = strUt_getInnerText(srcText, prevText, succText);
    // The check sees only this first result; narrowed texts are not passed to it.
    if (crcfunction && crcfunction(inner)) {
        return inner;
    }
    while (true) {
        const bool hasPrev = holds(inner, prevText);
        const bool hasSucc = holds(inner, succText);
        if (!hasPrev && !hasSucc) {
            return inner;
        }
        // "(a(b)c)" first gives "a(b"; that holds only the prefix, so ")" is appended and this
        // step gives "b".
        std::string next = narrowed(inner, prevText, succText, hasPrev, hasSucc);
        if (next.size() >= inner.size()) {
            return inner;
        }
        inner = std::move(next);
    }
}

std::string strUt_removeInnerText(std::string_view srcText, std::string_view prevText,
                                  std::string_view succText) {
    const int p = strUt_position(srcText, prevText, 0);
    if (p == -1) {
        return std::string(srcText);
    }
    const int q = strUt_position(srcText, succText, p);
    if (q == -1) {
        return std::string(srcText);
    }
    const Graphemes chars(srcText);
    // "a(b)c" has p 1 and q 3, which leaves "a" and "c".
    std::string result(chars.slice(0, std::int64_t{p} + length(prevText) - 1));
    result += chars.slice(std::int64_t{q} + 1, chars.size());
    return result;
}

std::string strUt_removeAllInnerTexts(std::string_view srcText, std::string_view prevText,
                                      std::string_view succText) {
    std::string text(srcText);
    while (true) {
        std::string next = strUt_removeInnerText(text, prevText, succText);
        // A missing delimiter leaves the text unchanged, which ends the loop; "x(a)y(b)z" goes
        // through "xy(b)z" to "xyz".
        if (next.size() >= text.size()) {
            return text;
        }
        text = std::move(next);
    }
}

std::string strUt_getInnerTextMissing1(std::string_view srcString, std::string_view prevText,
                                       std::string_view succText) {
    std::vector<std::string> prevs = strUt_getStringMinusAChar(prevText);
    // A delimiter of one character has no variants, so the full text added here is then the sole
    // candidate.
    prevs.emplace_back(prevText);
    std::vector<std::string> succs = strUt_getStringMinusAChar(succText);
    succs.emplace_back(succText);
    for (const std::string& prev : prevs) {
        if (!holds(srcString, prev)) {
            continue;  // no successor variant can give a text after a missing prefix
        }
        for (const std::string& succ : succs) {
            std::string inner = strUt_getInnerText(srcString, prev, succ);
            if (!inner.empty()) {
                return inner;
            }
        }
    }
    return {};
}

std::vector<std::string> strUt_getStringMinusAChar(std::string_view s) {
    const Graphemes chars(s);
    const int n = chars.size();
    std::vector<std::string> variants;
    for (int i = 0; i + 2 <= n; ++i) {
        // For "abcd" the rounds leave out characters 0, 1 and 3, giving "bcd", "acd" and "abc";
        // "ab" gives just "b".
        const int leftOut = (i == n - 2 && n >= 3) ? n - 1 : i;
        std::string variant(chars.slice(0, leftOut));
        variant += chars.slice(leftOut + 1, n);
        variants.push_back(std::move(variant));
    }
    return variants;
}

}  // namespace textutil
