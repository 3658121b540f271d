// Code page 437, the character set of the console's cells, and its Unicode equivalents.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rt {

// The glyph a cell with this character code shows (control codes show their glyphs too).
char32_t cp437ToUnicode(std::uint8_t code);
// The character code a typed Unicode character stands for: printable ASCII and codes 128..255.
std::optional<std::uint8_t> unicodeToCp437(char32_t character);
void appendUtf8(std::string& out, char32_t character);

}  // namespace rt
