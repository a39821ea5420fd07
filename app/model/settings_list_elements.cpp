#include "model/settings_list_elements.h"

#include <cstddef>

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Where the element that starts at `begin` ends: at the comma or closing bracket of the array
// that follows it outside any text, object or inner array, or at the end of `text` when the text
// ends first. A closing brace with nothing open is part of a broken element.
std::size_t elementEnd(std::string_view text, std::size_t begin) {
    int depth = 0;
    bool inText = false;
    for (std::size_t i = begin; i < text.size(); ++i) {
        const char c = text[i];
        if (inText) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inText = false;
            }
            continue;
        }
        switch (c) {
            case '"':
                inText = true;
                break;
            case '[':
            case '{':
                ++depth;
                break;
            case ']':
            case '}':
                if (depth > 0) {
                    --depth;
                } else if (c == ']') {
                    return i;
                }
                break;
            case ',':
                if (depth == 0) {
                    return i;
                }
                break;
            default:
                break;
        }
    }
    return text.size();
}

}  // namespace

std::optional<ArrayPieces> splitJsonArray(std::string_view text) {
    const std::string_view list = trimmed(text);
    if (list.empty() || list.front() != '[') {
        return std::nullopt;
    }
    ArrayPieces pieces;
    bool closed = false;
    bool emptyElement = false;
    std::size_t begin = 1;
    for (bool first = true;; first = false) {
        const std::size_t end = elementEnd(list, begin);
        const bool atClose = end < list.size() && list[end] == ']';
        const std::string_view element = trimmed(list.substr(begin, end - begin));
        if (!element.empty()) {
            pieces.elements.push_back(element);
        } else if (!(first && atClose)) {
            emptyElement = true;  // "[]" holds no element; "[1,]" holds an empty one
        }
        if (end == list.size()) {
            break;  // cut short
        }
        begin = end + 1;
        if (atClose) {
            closed = true;
            break;
        }
    }
    if (closed) {
        pieces.after = trimmed(list.substr(begin));
    }
    pieces.whole = closed && pieces.after.empty() && !emptyElement;
    return pieces;
}
