// The screen's font: the glyphs of code page 437, 8 by 16 pixels each, taken from a console font
// in the PC screen font format (version 1, with its table of the Unicode characters each glyph
// shows). Pure code, tested natively.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace rt {

inline constexpr int glyphWidth = 8;
inline constexpr int glyphHeight = 16;

// Row by row, one byte a row, the leftmost pixel in the top bit; 256 glyphs in code order.
using Cp437Glyphs = std::array<std::uint8_t, 256 * glyphHeight>;

// The glyph of every code page 437 character, found through the Unicode tables of the fonts,
// the first that has it; nothing when a font is not of that format and size, or when none has a
// character of the code page.
std::optional<Cp437Glyphs> cp437Glyphs(std::span<const std::span<const std::uint8_t>> fonts);

// The fonts bundled with the program: two character sets of one VGA font, which together hold
// all of code page 437.
std::span<const std::uint8_t> bundledGreekFont();
std::span<const std::uint8_t> bundledUnicodeFont();

}  // namespace rt
