/*
 * Cuts UTF-8 text by character position. Calls split the text with Graphemes, take a slice or a
 * single character and return it as an owning string, so results outlive the input. Two families
 * differ at the edges: the plain functions mostly clamp positions, while the strUt_ functions
 * return the empty string for several out-of-range arguments. Differences are computed in 64 bits,
 * so extreme int arguments cannot overflow.
 */
#include "textutil/positions.h"

#include <cstdint>

namespace textutil {

namespace {

using Wide = std::int64_t;

std::string sliceOf(std::string_view s, Wide a, Wide b) {
    return std::string(Graphemes(s).slice(a, b));
}

}  // namespace

std::string at(std::string_view s, int a, int b) {
    return sliceOf(s, a, b);
}

std::string at(std::string_view s, int i) {
    return std::string(Graphemes(s).at(i));
}

int length(std::string_view s) {
    return characterCount(s);
}

int strUt_length(std::string_view s) {
    return characterCount(s);
}

std::string charAt(std::string_view s, int n) {
    return strUt_getChar(s, n);
}

std::string strUt_getChar(std::string_view s, int n) {
    return at(s, n);
}

std::string subString(std::string_view s, int startAt, int endAt) {
    // A negative startAt passes this test and is clamped by the slice: ("abc", -1, 2) gives "ab",
    // where strUt_getSubString gives the empty string.
    if (endAt < startAt || s.empty()) {
        return {};
    }
    return sliceOf(s, startAt, endAt);
}

std::string strUt_getSubString(std::string_view srcString, int startAt, int endAt) {
    if (endAt < startAt || startAt < 0 || srcString.empty()) {
        return {};
    }
    const Graphemes chars(srcString);
    // startAt equal to the length is let through and yields an empty slice.
    if (startAt > chars.size()) {
        return {};
    }
    return std::string(chars.slice(startAt, endAt));
}

std::string left(std::string_view s, int n) {
    return n < 1 ? std::string() : sliceOf(s, 0, n);
}

std::string right(std::string_view s, int n) {
    if (n < 1) {
        return {};
    }
    const Graphemes chars(s);
    // For "hello" and n = 2 this is the slice 3 to 5, "lo"; for n = 9 the start is -4, which the
    // slice clamps to 0.
    return std::string(chars.slice(Wide{chars.size()} - n, chars.size()));
}

std::string first(std::string_view s) {
    return at(s, 0);
}

std::string last(std::string_view s) {
    const Graphemes chars(s);
    return std::string(chars.at(chars.size() - 1));
}

std::string stripLeft(std::string_view s, int n) {
    // Clamping comes before the narrowing to int. With "abc", n = 5 gives -2, raised to -1, which
    // right answers with the empty string; a negative n is capped at the length and keeps the
    // whole text.
    return right(s, clampPosition(Wide{length(s)} - n, -1, length(s)));
}

std::string stripRight(std::string_view s, int n) {
    return left(s, clampPosition(Wide{length(s)} - n, -1, length(s)));
}

std::string stripFirst(std::string_view s) {
    return stripLeft(s, 1);
}

std::string strUt_getLeft(std::string_view s, int n) {
    return strUt_getSubString(s, 0, n);
}

std::string strUt_getRight(std::string_view s, int n) {
    const int count = length(s);
    if (n < 0 || n > count) {
        return {};
    }
    return strUt_getSubString(s, count - n, count);
}

std::string strUt_stripLeft(std::string_view s, int n) {
    const int count = length(s);
    // The upper bound is one past the length on purpose: for "abc" and n = -2 the value 5 becomes
    // 4, which strUt_getRight rejects as too long. Capping at the length would return the whole
    // text instead.
    return strUt_getRight(s, clampPosition(Wide{count} - n, -1, Wide{count} + 1));
}

std::string strUt_stripRight(std::string_view s, int n) {
    const int count = length(s);
    // Here the cap is the length itself, so a negative n keeps the whole text, and -1 makes
    // strUt_getLeft return the empty string.
    return strUt_getLeft(s, clampPosition(Wide{count} - n, -1, count));
}

std::size_t indexFrom(std::string_view s, int position) {
    return Graphemes(s).offset(position);
}

std::string substringFrom(std::string_view s, int position) {
    // The offset is at most s.size(), so substr cannot throw. substringTo cuts at the same offset,
    // so for one position the two results join up to s again.
    return std::string(s.substr(indexFrom(s, position)));
}

std::string substringTo(std::string_view s, int position) {
    return std::string(s.substr(0, indexFrom(s, position)));
}

std::string substring(std::string_view s, int a, int b) {
    return sliceOf(s, a, b);
}

std::vector<std::string> strUt_splitStringToCharArray(std::string_view s) {
    return characters(s);
}

}  // namespace textutil
