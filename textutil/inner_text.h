#pragma once
// Text enclosed between two delimiter texts (a prefix text and a successor text, such as "(" and
// ")"): taking it out, descending to the innermost enclosure, cutting enclosed sections out, and
// finding it when a delimiter is written with one character missing. Positions count characters
// and delimiters are found literally (see search.h).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace textutil {

// The text between occurrence number recurrence of prevText and the first succText after it;
// the empty string when either is not found.
//   strUt_getInnerText("f(a)(b)", "(", ")", 1) == "b"
//   strUt_getInnerText("f(a", "(", ")") == ""
std::string strUt_getInnerText(std::string_view srcText, std::string_view prevText,
                               std::string_view succText, int recurrence = 0);
// strUt_getInnerText of s with recurrence 0 (`innerText(between:and:)`).
//   innerText("key=value;", "=", ";") == "value"
std::string innerText(std::string_view s, std::string_view between, std::string_view andText);
// The text of s before / after the first occurrence of x; the empty string when x is absent.
//   prefixText("a.b.c", ".") == "a"
//   suffixText("a.b.c", ".") == "b.c"
std::string prefixText(std::string_view s, std::string_view upTo);
std::string suffixText(std::string_view s, std::string_view from);

// Predicate that accepts the first inner text found as it is.
using InnerTextCheck = std::function<bool(const std::string&)>;

// The innermost enclosed text: the first inner text, unless crcfunction accepts it, is narrowed
// step by step until it holds neither delimiter (or a step no longer shortens it).
//   strUt_getInnerTextMostNested("a(b(c)d)e", "(", ")") == "c"
std::string strUt_getInnerTextMostNested(std::string_view srcText, std::string_view prevText,
                                         std::string_view succText,
                                         const InnerTextCheck& crcfunction = nullptr);

// The text with its first enclosed section cut out: the characters before the last character of
// the first prevText, then those after the first character of the first succText found from
// that prevText on. Unchanged when either delimiter is missing.
//   strUt_removeInnerText("a(b)c(d)e", "(", ")") == "ac(d)e"
//   strUt_removeInnerText("a<!--x-->b", "<!--", "-->") == "a<!-->b"
std::string strUt_removeInnerText(std::string_view srcText, std::string_view prevText,
                                  std::string_view succText);
// strUt_removeInnerText applied again and again while it makes the text shorter.
//   strUt_removeAllInnerTexts("a(b)c(d)e", "(", ")") == "ace"
std::string strUt_removeAllInnerTexts(std::string_view srcText, std::string_view prevText,
                                      std::string_view succText);

// The first non-empty inner text found with a delimiter variant: the variants of prevText with
// one character missing, then prevText itself, each tried with the variants of succText, then
// succText itself. The empty string when none gives a text.
//   strUt_getInnerTextMissing1("<b>x</b", "<b>", "</b>") == "x"
std::string strUt_getInnerTextMissing1(std::string_view srcString, std::string_view prevText,
                                       std::string_view succText);

// Variants of a text of n characters with one character left out, n - 1 of them: the entry for
// i = 0 ... n - 3 leaves out character i, the last entry (n >= 3) leaves out the last character.
// Empty for a text of at most one character.
//   strUt_getStringMinusAChar("abc") == {"bc", "ab"}
std::vector<std::string> strUt_getStringMinusAChar(std::string_view s);

}  // namespace textutil
