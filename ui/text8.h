#pragma once
// 8-bit text: every file and wire format of the game is Windows-1251. Inside the core such text is a
// std::string of those bytes, so a position counted in characters is a position counted in bytes.

#include <string>
#include <string_view>

namespace zandrel {

// The Unicode code point of a Windows-1251 byte (the one unassigned byte, 0x98, maps to U+0098).
char32_t Cp1251ToCodePoint(unsigned char byte);

// The Windows-1251 byte of a code point, or -1 when the code page has none.
int CodePointToCp1251(char32_t codePoint);

// Converts Windows-1251 bytes to UTF-8.
std::string Cp1251ToUtf8(std::string_view text);

// Converts UTF-8 to Windows-1251 bytes. A character the code page lacks, and every malformed UTF-8
// sequence, becomes '?', as Windows does when it narrows text to the system's code page.
std::string Utf8ToCp1251(std::string_view text);

}  // namespace zandrel
