#pragma once
// Text bound for web pages: removing tags and footnote marks, turning bare links into anchors,
// and checking the form of an e-mail address.

#include <string>
#include <string_view>

namespace textutil {

// s without the tags named tag (`remove(tag:)`), all case-insensitive: first every "<tag" with
// one or more further characters before its ">" (attributes; "<br>" too for tag "b"), then every
// "</tag>", then every "<tag>". The tag name is matched as literal text.
//   removeTag("<b>bold</b> and <B class=x>more</B>", "b") == "bold and more"
//   removeTag("line<br>next", "b") == "linenext"
std::string removeTag(std::string_view s, std::string_view tag);

// Every bracketed run of digits ("[12]") removed, then every double space made one (one pass).
//   removeNumbersInsideSquareBrackets("Paris [12] is big") == "Paris is big"
std::string removeNumbersInsideSquareBrackets(std::string_view s);

// Every link ("http" up to and including the next space) turned into
// "<a href='LINK'>LINK</a> ", LINK keeping its space. Links are those found from the first
// "http" on until one gives an empty link; each distinct link is replaced at all its
// occurrences in the original text, in one pass, so anchors are never rewritten again. A link
// at the very end of the text (no space after it) stays as it is.
//   strUt_fixHtmlLinks("http://a.b/c x") == "<a href='http://a.b/c '>http://a.b/c </a> x"
//   strUt_fixHtmlLinks("go http-page") == "go http-page"
std::string strUt_fixHtmlLinks(std::string_view text);

// Whether the whole of s has the form of an e-mail address:
// [A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,}
//   isValidEmail("a@b.co") == true
//   isValidEmail("a@b.c") == false
bool isValidEmail(std::string_view s);

}  // namespace textutil
