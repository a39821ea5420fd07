#include "textutil/markup.h"

#include "textutil/graphemes.h"
#include "textutil/replace.h"
#include "textutil/text_match.h"
#include "textutil/text_regex.h"
#include "textutil/unicode_forms.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace textutil {

namespace {

// Removes every match of a fixed, known-valid pattern.
std::string removingPattern(std::string_view s, const std::optional<TextRegex>& pattern) {
    return pattern ? pattern->removingMatches(s) : std::string(s);
}

// The characters of a text in the form Comparison::exact compares them in, in one buffer, so
// that the form of any run of characters is a view.
class CanonicalCharacters {
  public:
    explicit CanonicalCharacters(const Graphemes& chars) {
        starts_.reserve(static_cast<std::size_t>(chars.size()) + 1);
        if (isAscii(chars.text())) {
            forms_ = chars.text();
            for (int i = 0; i <= chars.size(); ++i) {
                starts_.push_back(chars.offset(i));
            }
            return;
        }
        for (int i = 0; i < chars.size(); ++i) {
            starts_.push_back(forms_.size());
            forms_ += canonicalForm(chars.at(i));
        }
        starts_.push_back(forms_.size());
    }

    // The forms of the characters [range.begin, range.end), one after the other.
    std::string_view of(CharRange range) const {
        const std::size_t begin = starts_[static_cast<std::size_t>(range.begin)];
        return std::string_view(forms_).substr(
            begin, starts_[static_cast<std::size_t>(range.end)] - begin);
    }

  private:
    std::string forms_;
    std::vector<std::size_t> starts_;
};

std::string anchorFor(std::string_view link) {
    std::string anchor = "<a href='";
    anchor += link;
    anchor += "'>";
    anchor += link;
    anchor += "</a> ";
    return anchor;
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
    // One pass over the "http" occurrences. A link is "http", the characters up to the next
    // space, and that space; links are collected until the first "http" without one. A link,
    // compared exactly, can only occur where a literal "http" starts, and then it reaches the
    // first space after it, so each "http" is the one place to both collect a link and look
    // up the link occurring there. The first of several equivalent links gives the anchor.
    const Graphemes chars(text);
    const CanonicalCharacters forms(chars);
    std::map<std::string, std::string, std::less<>> anchors;  // by the link's canonical form
    std::vector<TextRange> ranges;
    std::vector<std::string_view> replacements;
    bool collecting = true;
    int space = 0;
    int replacedUpTo = 0;
    for (const CharRange& http : findOccurrences(chars, "http", Comparison::literal)) {
        space = std::max(space, http.end);
        while (space < chars.size() && chars.at(space) != " ") {
            ++space;
        }
        if (space == chars.size()) {
            break;  // no space after this "http" nor after any later one
        }
        if (space == http.end) {
            collecting = false;
            continue;
        }
        const CharRange link{http.begin, space + 1};
        if (collecting) {
            const std::string_view linkText = chars.slice(link.begin, link.end);
            anchors.try_emplace(canonicalForm(linkText), anchorFor(linkText));
        }
        if (link.begin < replacedUpTo) {
            continue;  // inside a link already replaced
        }
        const auto anchor = anchors.find(forms.of(link));
        if (anchor != anchors.end()) {
            ranges.push_back(chars.byteRange(link.begin, link.end));
            replacements.push_back(anchor->second);
            replacedUpTo = link.end;
        }
    }
    return replaceRanges(text, ranges, replacements);
}

bool isValidEmail(std::string_view s) {
    static const std::optional<TextRegex> email =
        TextRegex::compile("[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}", false);
    return email && email->matchesWhole(s);
}

}  // namespace textutil
