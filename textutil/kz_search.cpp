#include "textutil/kz_search.h"

#include "textutil/graphemes.h"
#include "textutil/search.h"
#include "textutil/shortest_text.h"
#include "textutil/text_match.h"
#include "textutil/unicode_forms.h"

#include <algorithm>

namespace textutil {

namespace {

bool isQuerySeparator(std::string_view character) {
    static constexpr std::string_view separators[] = {" ", ".", ",", ";", ":", "!", "?"};
    return std::find(std::begin(separators), std::end(separators), character) !=
           std::end(separators);
}

// The query cut after each separator character, the separator ending its piece.
std::vector<std::string_view> queryPieces(std::string_view query) {
    const Graphemes chars(query);
    std::vector<std::string_view> pieces;
    int start = 0;
    for (int i = 0; i < chars.size(); ++i) {
        if (isQuerySeparator(chars.at(i))) {
            pieces.push_back(chars.slice(start, i + 1));
            start = i + 1;
        }
    }
    if (start < chars.size()) {
        pieces.push_back(chars.slice(start, chars.size()));
    }
    return pieces;
}

}  // namespace

bool KZSearch::find(std::string_view text, std::string_view in) {
    return strUt_position(lowercased(in), lowercased(text), 0) != -1;
}

bool KZSearch::find(std::string_view text, const std::vector<std::string>& in) {
    return std::any_of(in.begin(), in.end(),
                       [text](const std::string& entry) { return find(text, entry); });
}

std::string KZSearch::string(std::optional<int> value) {
    return value ? std::to_string(*value) : std::string();
}

std::string KZSearch::string(std::optional<float> value) {
    return value ? shortestText(*value) : std::string();
}

bool kzSearchContains(std::string_view s, std::string_view query) {
    if (query.empty()) {
        return true;
    }
    const std::vector<std::string_view> pieces = queryPieces(query);
    return std::any_of(pieces.begin(), pieces.end(), [s](std::string_view piece) {
        return containsText(s, piece, Comparison::caseInsensitive);
    });
}

}  // namespace textutil
