#pragma once
// Replacing, removing, trimming and filtering text. Characters are compared as whole characters
// (see text_match.h); "exact" treats canonically equivalent forms as equal.

#include <string>
#include <string_view>
#include <vector>

namespace textutil {

// Every occurrence of target replaced by with: case-insensitive when ignoreCase, else literal.
//   replace("aAa", "A", "x") == "xxx"
//   replace("aAa", "A", "x", false) == "axa"
std::string replace(std::string_view s, std::string_view target, std::string_view with,
                    bool ignoreCase = true);
// Every occurrence of search replaced: case-insensitive when ignoreCase, else exact.
//   searchAndReplace("aAa", "A", "x") == "axa"
//   searchAndReplace("aAa", "a", "x", true) == "xxx"
std::string searchAndReplace(std::string_view s, std::string_view search,
                             std::string_view replaceWith, bool ignoreCase = false);
// Every occurrence of search replaced, exact.
//   strUt_searchAndReplace("aaa", "aa", "b") == "ba"
std::string strUt_searchAndReplace(std::string_view originalText, std::string_view search,
                                   std::string_view replace);

// Every occurrence of text removed (exact).
//   removingString("a-b-c", "-") == "abc"
std::string removingString(std::string_view s, std::string_view text);
std::string removingSpaces(std::string_view s);
std::string removingTabs(std::string_view s);
std::string removingNewLines(std::string_view s);
// Spaces removed, then tabs.
std::string removingSpacesAndTabs(std::string_view s);

// All leading / trailing characters equal to c removed, one character at a time; a c that is
// not exactly one character removes nothing.
//   removingStringAtBeginning("xxaxx", "x") == "axx"
//   removingStringAtEnd("path//", "//") == "path//"
std::string removingStringAtBeginning(std::string_view s, std::string_view c);
std::string removingStringAtEnd(std::string_view s, std::string_view c);
// The same as removingStringAtBeginning / removingStringAtEnd.
std::string trimAtBeginning(std::string_view s, std::string_view c);
std::string trimAtEnd(std::string_view s, std::string_view c);
std::string trimNewLinesAtBeginning(std::string_view s);
std::string trimNewLinesAtEnd(std::string_view s);
// Leading and trailing characters that are one tab or one Unicode space separator removed (a
// space carrying a combining mark stays); line feeds stay.
//   trimWhitespacesAtBeginningAndEnd("\n a \n") == "\n a \n"
std::string trimWhitespacesAtBeginningAndEnd(std::string_view s);

// When s begins / ends with t (both lower-cased first when caseInsensitive), s without its
// first / last length-of-t characters; otherwise s unchanged.
//   stripLeft("abcd", "AB", true) == "cd"
//   stripRight("cdab", "cd") == "cdab"
std::string stripLeft(std::string_view s, std::string_view t, bool caseInsensitive = false);
std::string stripRight(std::string_view s, std::string_view t, bool caseInsensitive = false);

// s without its leading spaces.
//   strUt_stripSpacesInSuffix("   a b ") == "a b "
std::string strUt_stripSpacesInSuffix(std::string_view s);

// Each character of srcString that occurs in acceptedChars stays; every other is replaced by
// replaceWith (dropped when that is empty).
//   strUt_acceptChars("a-b c", "abc", "_") == "a_b_c"
std::string strUt_acceptChars(std::string_view srcString, std::string_view acceptedChars,
                              std::string_view replaceWith = {});
// strUt_acceptChars with the empty replacement.
std::string accept(std::string_view s, std::string_view chars);
// The runs of consecutive accepted characters, in order; never an empty run.
//   strUt_getSubstrings("12ab34", "0123456789") == {"12", "34"}
std::vector<std::string> strUt_getSubstrings(std::string_view srcText,
                                             std::string_view acceptedChars);

// s between two double-quote characters.
std::string quoted(std::string_view s);
std::string strUt_doubleQuotes(std::string_view s);

// When s does not contain x (exact), appends separator and x (also to an empty s).
void addIfNotAlreadyPresent(std::string& s, std::string_view x, std::string_view separator);
// When s does not contain x lower-cased (exact), appends separator and x capitalized.
void addNameIfNotAlreadyPresent(std::string& s, std::string_view x, std::string_view separator);

// Prints one line on standard output: s, ": " and s again.
void p(std::string_view s);

}  // namespace textutil
