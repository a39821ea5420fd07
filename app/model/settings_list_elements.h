#pragma once

#include <optional>
#include <string_view>
#include <vector>

// The elements of a stored list's text, found by their brackets, quotes and commas alone,
// without reading them: one element that is no JSON (a NaN, a number beyond a double, a stray
// word) leaves every other element readable.

struct ArrayPieces {
    // Each element's text, blanks around it left out, in list order. An array cut short ends
    // with what is there of its last element.
    std::vector<std::string_view> elements;
    // What follows the closing bracket, blanks left out: no element, and no part of the list.
    std::string_view after;
    // Whether the text is one whole array: closed, nothing after it, and no empty element
    // ("[1,,2]", "[1,]").
    bool whole = false;
};

// The pieces of `text`, a JSON array; none when it does not begin (after blanks) with "[".
//   splitJsonArray(R"( [{"a":[1,2]}, NaN ,"x,y"] )")->elements ==
//       {R"({"a":[1,2]})", "NaN", R"("x,y")"}
//   splitJsonArray("[1, 2")->elements == {"1", "2"}, with whole false
//   splitJsonArray("[1] 2")->elements == {"1"}, with after "2" and whole false
[[nodiscard]] std::optional<ArrayPieces> splitJsonArray(std::string_view text);
