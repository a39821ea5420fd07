#pragma once
// SU: static text utilities on numbers and word lists. Its number operations live with the
// number texts (number_text.cpp), its word operations with the tokenisers (tokenize.cpp).

#include "textutil/string_lists.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace textutil {

struct SU {
    SU() = delete;

    // value with the unit of level ("b", "k", "M", "G"; "b" again above): "%.1f" below 10 (and
    // for every value that is not a finite number), the integer part below 1000, otherwise
    // readableDecimal(value / 1000, level + 1). 1536 gives "1.5k".
    static std::string readableDecimal(double value, int level = 0);
    // perc of count / total as 32-bit floats, with the symbol.
    static std::string ratioPercentage(std::int64_t count, std::int64_t total,
                                       int decimalDigits = 0);
    // s cut at every character that is not a letter, mark or digit (any script); no empty piece.
    static StringList wordList(std::string_view s);
    // s cut at every "/"; no empty piece. withChar plays no part.
    static StringList split(std::string_view s, std::string_view withChar);
};

}  // namespace textutil
