#include "textutil/markup.h"

#include "textutil/graphemes.h"
#include "textutil/inner_text.h"
#include "textutil/replace.h"
#include "textutil/text_match.h"
#include "textutil/text_regex.h"

#include <algorithm>
#include <set>

namespace textutil {

namespace {

// Removes every match of a fixed, known-valid pattern.
std::string removingPattern(std::string_view s, const std::optional<TextRegex>& pattern) {
    return pattern ? pattern->removingMatches(s) : std::string(s);
}

// The distinct links of a text, in the order they are found.
std::vector<std::string> linksOf(std::string_view text) {
    std::vector<std::string> links;
    std::set<std::string> seen;
    for (int i = 0;; ++i) {
        const std::string inner = strUt_getInnerText(text, "http", " ", i);
        if (inner.empty()) {
            return links;
        }
        std::string link = "http" + inner + " ";
        if (seen.insert(link).second) {
            links.push_back(std::move(link));
        }
    }
}

std::string anchorFor(const std::string& link) {
    return "<a href='" + link + "'>" + link + "</a> ";
}

}  // namespace

std::string removeTag(std::string_view s, std::string_view tag) {
    const std::string name(tag);
    const std::optional<TextRegex> opening =
        TextRegex::compile("<" + escapedRegexLiteral(name) + "[^>]+>", true);
    std::string result = removingPattern(s, opening);
    result = searchAndReplace(result, "</" + name + ">", "", true);
    return searchAndReplace(result, "<" + name + ">", "", true);
}

std::string removeNumbersInsideSquareBrackets(std::string_view s) {
    static const std::optional<TextRegex> footnote = TextRegex::compile("\\[\\d+\\]", false);
    return searchAndReplace(removingPattern(s, footnote), "  ", " ");
}

std::string strUt_fixHtmlLinks(std::string_view text) {
    const Graphemes chars(text);
    struct Occurrence {
        TextRange range;
        std::string anchor;
    };
    std::vector<Occurrence> occurrences;
    for (const std::string& link : linksOf(text)) {
        const std::string anchor = anchorFor(link);
        for (const CharRange& found : findOccurrences(chars, link, Comparison::exact)) {
            occurrences.push_back({chars.byteRange(found.begin, found.end), anchor});
        }
    }
    // Earlier occurrences first; at one start the longer link wins, overlapped ones are skipped.
    std::sort(occurrences.begin(), occurrences.end(), [](const auto& a, const auto& b) {
        return a.range.begin != b.range.begin ? a.range.begin < b.range.begin
                                              : a.range.end > b.range.end;
    });
    std::vector<TextRange> ranges;
    std::vector<std::string_view> anchors;
    for (const Occurrence& occurrence : occurrences) {
        if (ranges.empty() || occurrence.range.begin >= ranges.back().end) {
            ranges.push_back(occurrence.range);
            anchors.push_back(occurrence.anchor);
        }
    }
    return replaceRanges(text, ranges, anchors);
}

bool isValidEmail(std::string_view s) {
    static const std::optional<TextRegex> email =
        TextRegex::compile("[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}", false);
    return email && email->matchesWhole(s);
}

}  // namespace textutil
