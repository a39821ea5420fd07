/*
 * Searches and edits text by whole characters. A search puts the needle and the characters of the
 * text into the same comparable form, matches those forms as bytes and reports positions as
 * character indexes. Replacing turns the indexes into byte ranges of the original text, so
 * whatever lies outside a match is copied unchanged.
 */
#include "textutil/text_match.h"

#include "textutil/unicode_forms.h"

#include <optional>

namespace textutil {

namespace {

// The comparable form of every character of a text, kept in one buffer.
class ComparableCharacters {
  public:
    ComparableCharacters(const Graphemes& chars, Comparison comparison) {
        // One start more than there are characters, so that form(i) can read the end of the last
        // character from starts_[i + 1].
        starts_.reserve(static_cast<std::size_t>(chars.size()) + 1);
        if (comparison == Comparison::literal || isAscii(chars.text())) {
            // Byte-wise forms keep every character at its own offsets.
            forms_ = comparableForm(chars.text(), comparison);
            for (int i = 0; i <= chars.size(); ++i) {
                starts_.push_back(chars.offset(i));
            }
            return;
        }
        // Decomposing or folding can change a character's length, so its start is taken from the
        // growing buffer and not from the text: a precomposed "é" has 2 bytes but a form of 3, and
        // the next character then starts at 3.
        for (int i = 0; i < chars.size(); ++i) {
            starts_.push_back(forms_.size());
            forms_ += comparableForm(chars.at(i), comparison);
        }
        starts_.push_back(forms_.size());
    }

    std::string_view form(int i) const {
        const auto index = static_cast<std::size_t>(i);
        return std::string_view(forms_).substr(starts_[index], starts_[index + 1] - starts_[index]);
    }

  private:
    std::string forms_;
    std::vector<std::size_t> starts_;
};

// The end of the occurrence of needle that starts at character i, if there is one.
std::optional<int> matchAt(const ComparableCharacters& forms, int count, int i,
                           std::string_view needle) {
    std::size_t matched = 0;
    for (int j = i; j < count; ++j) {
        const std::string_view form = forms.form(j);
        // matched stays below needle.size() here, so the subtraction cannot wrap. A form longer
        // than the rest of the needle would make the match end inside a character, and is refused.
        if (form.size() > needle.size() - matched ||
            needle.compare(matched, form.size(), form) != 0) {
            return std::nullopt;
        }
        matched += form.size();
        if (matched == needle.size()) {
            return j + 1;
        }
    }
    return std::nullopt;
}

}  // namespace

std::string comparableForm(std::string_view text, Comparison comparison) {
    switch (comparison) {
        case Comparison::exact:
            return canonicalForm(text);
        case Comparison::caseInsensitive:
            return caselessForm(text);
        case Comparison::literal:
            break;
    }
    return std::string(text);
}

bool textEquals(std::string_view a, std::string_view b, Comparison comparison) {
    return comparableForm(a, comparison) == comparableForm(b, comparison);
}

std::vector<CharRange> findOccurrences(const Graphemes& text, std::string_view needle,
                                       Comparison comparison, int from, std::size_t limit) {
    std::vector<CharRange> found;
    if (needle.empty() || limit == 0 || from >= text.size()) {
        return found;
    }
    const std::string needleForm = comparableForm(needle, comparison);
    const ComparableCharacters forms(text, comparison);
    int i = std::max(0, from);
    while (i < text.size()) {
        const std::optional<int> end = matchAt(forms, text.size(), i, needleForm);
        if (!end) {
            ++i;
            continue;
        }
        found.push_back({i, *end});
        if (found.size() == limit) {
            break;
        }
        // The end of a match is at least i + 1, so the loop moves on, and matches cannot overlap:
        // "aa" in "aaa" is found once, at characters 0 to 2.
        i = *end;
    }
    return found;
}

bool containsText(std::string_view text, std::string_view needle, Comparison comparison) {
    return !findOccurrences(Graphemes(text), needle, comparison, 0, 1).empty();
}

std::string replaceOccurrences(std::string_view text, std::string_view target,
                               std::string_view replacement, Comparison comparison) {
    const Graphemes chars(text);
    std::vector<TextRange> ranges;
    for (const CharRange& found : findOccurrences(chars, target, comparison)) {
        ranges.push_back(chars.byteRange(found.begin, found.end));
    }
    return replaceRanges(text, ranges, std::vector<std::string_view>(ranges.size(), replacement));
}

std::string replaceRanges(std::string_view text, const std::vector<TextRange>& ranges,
                          const std::vector<std::string_view>& replacements) {
    std::string result;
    result.reserve(text.size());
    // copied is the end of the part of text already dealt with. With "abcd", the ranges 1 to 2 and
    // 3 to 4 and the replacements "X" and "Y", the result grows as "aX", then "aXcY".
    std::size_t copied = 0;
    for (std::size_t i = 0; i < ranges.size() && i < replacements.size(); ++i) {
        if (ranges[i].begin < copied || ranges[i].end < ranges[i].begin ||
            ranges[i].end > text.size()) {
            continue;  // overlapping or outside the text: left as it is
        }
        result += text.substr(copied, ranges[i].begin - copied);
        result += replacements[i];
        copied = ranges[i].end;
    }
    result += text.substr(copied);
    return result;
}

}  // namespace textutil
