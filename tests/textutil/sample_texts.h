#pragma once
// Texts whose characters span several code points, shared by the text library's tests.

#include <string>

namespace samples {

inline const std::string eAcuteComposed = "\xC3\xA9";          // U+00E9
inline const std::string eAcuteDecomposed = "e\xCC\x81";       // e + U+0301
inline const std::string aWithTwoMarks = "a\xCC\x81\xCC\xA3";  // a + U+0301 + U+0323
inline const std::string flagFrance = "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7";
inline const std::string family =  // man ZWJ woman ZWJ girl
    "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
inline const std::string crlf = "\r\n";
inline const std::string sharpS = "\xC3\x9F";  // U+00DF

}  // namespace samples
