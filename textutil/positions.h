#pragma once
// Character-position access to UTF-8 texts. Every length and position counts characters
// (extended grapheme clusters, see graphemes.h); position 0 is the first character. No function
// here fails: positions outside the text are clamped or give the empty string as documented.

#include "textutil/graphemes.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace textutil {

// Range indexing s[a..<b]: the characters of [clamp(a), clamp(b)), each bound clamped into
// 0 ... length; empty when the clamped a is not below the clamped b.
//   at("hello", -3, 2) == "he"
//   at("hello", 4, 1) == ""
std::string at(std::string_view s, int a, int b);
// Position indexing s[i]: one character, or the empty string when i is outside the text.
//   at("hello", 1) == "e"
//   at("hello", 7) == ""
std::string at(std::string_view s, int i);

// Character count.
int length(std::string_view s);
int strUt_length(std::string_view s);

// The character at n, or the empty string outside the text (`char`, a C++ keyword, is charAt).
std::string charAt(std::string_view s, int n);
std::string strUt_getChar(std::string_view s, int n);

// [startAt, min(endAt, length)); empty when endAt < startAt or s is empty. startAt is clamped
// into 0 ... length.
//   subString("hello", -2, 2) == "he"
//   subString("hello", 1, 99) == "ello"
std::string subString(std::string_view s, int startAt, int endAt);
// [startAt, min(endAt, length)); empty when endAt < startAt, startAt < 0, startAt > length or
// the text is empty.
//   strUt_getSubString("hello", 1, 3) == "el"
//   strUt_getSubString("hello", -1, 3) == ""
std::string strUt_getSubString(std::string_view srcString, int startAt, int endAt);

// The first / last n characters: empty for n < 1, the whole text when n >= length.
//   left("abc", 2) == "ab"
//   right("abc", 5) == "abc"
std::string left(std::string_view s, int n);
std::string right(std::string_view s, int n);
// The first / last character, or the empty string for an empty text.
std::string first(std::string_view s);
std::string last(std::string_view s);
// The text without its first n characters (right of length - n) / last n (left of length - n).
//   stripLeft("abcdef", 2) == "cdef"
//   stripRight("abcdef", 2) == "abcd"
std::string stripLeft(std::string_view s, int n);
std::string stripRight(std::string_view s, int n);
// The text without its first character.
std::string stripFirst(std::string_view s);

// strUt_getSubString from 0 to n: the first n characters; empty for n <= 0.
std::string strUt_getLeft(std::string_view s, int n);
// strUt_getSubString from length - n: the last n characters; empty for n < 0 and n > length.
//   strUt_getRight("abc", 2) == "bc"
//   strUt_getRight("abc", 5) == ""
std::string strUt_getRight(std::string_view s, int n);
// strUt_getRight of length - n: empty when n > length and when n < 0.
//   strUt_stripLeft("abc", 1) == "bc"
//   strUt_stripLeft("abc", -1) == ""
std::string strUt_stripLeft(std::string_view s, int n);
// strUt_getLeft of length - n: empty when n >= length; the whole text when n <= 0.
//   strUt_stripRight("abc", 1) == "ab"
//   strUt_stripRight("abc", -2) == "abc"
std::string strUt_stripRight(std::string_view s, int n);

// The byte offset in s of the character at position (`index(from:)`); position is clamped
// into 0 ... length (length gives s.size()).
//   indexFrom("éb", 1) == 2   ("é" takes two bytes)
//   indexFrom("éb", 50) == 3
std::size_t indexFrom(std::string_view s, int position);
// The text from position to the end (`substring(from:)`), the text before position
// (`substring(to:)`), and the characters [a, b) (`substring`); positions are clamped into
// 0 ... length and a range with a > b is empty.
std::string substringFrom(std::string_view s, int position);
std::string substringTo(std::string_view s, int position);
std::string substring(std::string_view s, int a, int b);

// The characters of a text, each as a one-character string.
std::vector<std::string> strUt_splitStringToCharArray(std::string_view s);

}  // namespace textutil
