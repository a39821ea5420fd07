#pragma once
// Percent-encoding of texts for addresses and queries.

#include <string>
#include <string_view>

namespace textutil {

// s with each of these characters replaced, everything else copied unchanged:
// '"' %22, '%' %25, '&' %26, ',' %2C, ';' %3B, '=' %3D, '?' %3F, '@' %40, '©' %C2%A9,
// '*' %2A, '+' %2B, '#' %23. enableSingleQuotes plays no part.
//   customPercEnc("a b&c=1", false) == "a b%26c%3D1"
std::string customPercEnc(std::string_view s, bool enableSingleQuotes);

// When fileUrl, the normalized absolute path of s (relative paths are taken from the current
// folder; "." and ".." components, repeated and trailing slashes resolved); otherwise s. Then
// every "%2520" replaced by "%20".
//   customPercEnc25207("/tmp//a/./b/../My%2520File/", true) == "/tmp/a/My%20File"
std::string customPercEnc25207(std::string_view s, bool fileUrl);

// s with every byte outside the characters allowed in a URL host (letters, digits,
// "-._~!$&'()*+,;=:[]") written as "%" and two upper-case hexadecimal digits.
//   strUt_getPercentEncoding("a/b?c@d") == "a%2Fb%3Fc%40d"
std::string strUt_getPercentEncoding(std::string_view s);
// The same with the characters allowed in a URL query (letters, digits,
// "-._~!$&'()*+,;=:@/?").
//   pEnc("q=a b&x=/y?z@w") == "q=a%20b&x=/y?z@w"
std::string pEnc(std::string_view s);

// Every "&" replaced by "%26".
//   strUt_deAmpersand("R&D") == "R%26D"
std::string strUt_deAmpersand(std::string_view s);

}  // namespace textutil
