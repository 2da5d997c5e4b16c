#pragma once

#include <cstdint>

// Windows-1252 with every one of its 256 bytes mapped to a character of its own: the five bytes
// the code page leaves unassigned (81, 8D, 8F, 90, 9D) stand for the C1 controls of the same
// value, so any file read in it is written back byte for byte.

// The character a byte stands for.
char16_t Windows1252ToUnicode(std::uint8_t byte);

// The byte that stands for a character, or -1 when the code page has none.
int UnicodeToWindows1252(char32_t code);
