/*
 * Tests texts for a match without regard to case and turns optional numbers into text. The list
 * form of find asks the single form about its entries until one matches, and kzSearchContains cuts
 * a query into pieces and accepts the first that occurs.
 */
#include "textutil/kz_search.h"

#include "textutil/search.h"
#include "textutil/shortest_text.h"
#include "textutil/text_match.h"
#include "textutil/tokenize.h"
#include "textutil/unicode_forms.h"

#include <algorithm>

namespace textutil {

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
    static const StringList separators = {" ", ".", ",", ";", ":", "!", "?"};
    // Pieces keep their separators, so "cat dog" becomes "cat " and "dog": "hotdog" matches
    // through the second, while "wildcat" matches neither.
    const StringList pieces = splitOnCharacters(query, separators);
    return std::any_of(pieces.begin(), pieces.end(), [s](const std::string& piece) {
        return containsText(s, piece, Comparison::caseInsensitive);
    });
}

}  // namespace textutil
