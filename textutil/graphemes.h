#pragma once
// Character segmentation shared by the whole text library: a UTF-8 text split into extended
// grapheme clusters (user-perceived characters), with clamped position arithmetic.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace textutil {

// A byte range [begin, end) of a UTF-8 text; both ends lie on character boundaries.
struct TextRange {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool operator==(const TextRange&) const = default;
};

// A range of character positions [begin, end).
struct CharRange {
    int begin = 0;
    int end = 0;
    bool operator==(const CharRange&) const = default;
};

// Clamps a wide intermediate result (such as length - n) into [lo, hi].
int clampPosition(std::int64_t value, std::int64_t lo, std::int64_t hi);

// A view of a UTF-8 text as its sequence of characters (extended grapheme clusters: a carriage
// return and line feed pair, a letter with its combining marks, a flag or an emoji sequence each
// count as one). Ill-formed UTF-8 is accepted: each ill-formed sequence becomes a character of
// its own, and its bytes are kept. The viewed text must outlive the view.
class Graphemes {
  public:
    explicit Graphemes(std::string_view text);

    std::string_view text() const { return text_; }
    // Number of characters.
    int size() const { return static_cast<int>(bounds_.size()) - 1; }
    bool empty() const { return size() == 0; }
    // Byte offset where character i starts; i is clamped into 0 ... size() (size() gives the
    // text's byte length).
    std::size_t offset(std::int64_t i) const;
    // The character at position i, or an empty view when i is outside the text.
    std::string_view at(std::int64_t i) const;
    // The characters [a, b), each bound clamped into 0 ... size(); empty when a >= b.
    std::string_view slice(std::int64_t a, std::int64_t b) const;
    // Byte range of the characters [a, b) (clamped as slice does).
    TextRange byteRange(std::int64_t a, std::int64_t b) const;
    // The character position whose first byte is at byteOffset, or the position of the
    // character holding that byte.
    int positionOfOffset(std::size_t byteOffset) const;

  private:
    std::string_view text_;
    std::vector<std::size_t> bounds_;  // character starts, then the byte length
};

// Number of characters of a UTF-8 text.
int characterCount(std::string_view text);

// The characters of a text, each as its own string.
std::vector<std::string> characters(std::string_view text);

// Whether every byte of the text is ASCII.
bool isAscii(std::string_view text);

}  // namespace textutil
