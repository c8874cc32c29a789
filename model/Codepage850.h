// Texts inside song files are code page 850 bytes; views work in UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace quavel {

// Unicode code point of a code page 850 byte.
char32_t Cp850ToCodePoint(unsigned char byte);
std::string Cp850ToUtf8(std::string_view cp850);
// Characters that code page 850 lacks become '?'; malformed UTF-8 bytes too.
std::string Utf8ToCp850(std::string_view utf8);

}  // namespace quavel
