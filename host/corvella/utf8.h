#pragma once

#include <cstddef>
#include <string_view>

namespace corvella {

// Length of the well-formed UTF-8 sequence that starts at `text[at]` (1 to 4 bytes); 0 when
// none starts there: a stray continuation byte, an overlong form, a surrogate, a code point
// beyond U+10FFFF or a sequence cut short. `at` must lie inside `text`.
//   utf8SequenceLength("\xc3\xa9t\xe9", 0) == 2, utf8SequenceLength("\xc3\xa9t\xe9", 3) == 0
[[nodiscard]] std::size_t utf8SequenceLength(std::string_view text, std::size_t at);

// True when `text` is well-formed UTF-8 throughout (true for ""); what a JSON string or a
// QString holds without loss. File names on Linux are bytes and need not be.
//   isUtf8("Lat\xc3\xa9in") == true, isUtf8("Lat\xe9in") == false
[[nodiscard]] bool isUtf8(std::string_view text);

}  // namespace corvella
