// The browser's screen font: every character of code page 437 found in the bundled fonts.
#include "psf_font.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace rt {
namespace {

// Both sets are needed for a full result: the Unicode one alone lacks the card suits, so the Greek
// one has to supply them.
std::optional<Cp437Glyphs> bundledGlyphs() {
  const std::span<const std::uint8_t> fonts[] = {bundledGreekFont(), bundledUnicodeFont()};
  return cp437Glyphs(fonts);
}

// Glyphs lie end to end in code order, one byte per pixel row, so 'A' (65) starts at byte 65 *
// glyphHeight. The code must be 0 to 255, as nothing here checks it.
std::array<std::uint8_t, glyphHeight> glyphOf(const Cp437Glyphs& glyphs, int code) {
  std::array<std::uint8_t, glyphHeight> rows{};
  std::copy_n(glyphs.begin() + code * glyphHeight, glyphHeight, rows.begin());
  return rows;
}

TEST(PsfFont, TheBundledFontsHoldEveryCharacterOfTheCodePage) {
  const std::optional<Cp437Glyphs> glyphs = bundledGlyphs();
  ASSERT_TRUE(glyphs);
  using Rows = std::array<std::uint8_t, glyphHeight>;
  const Rows blank{};
  Rows full;
  full.fill(0xFF);
  // Each set bit is a lit pixel: 0x10 is the one-pixel tip, 0xFE the seven-pixel crossbar.
  const Rows letterA{0, 0, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0xC6, 0, 0, 0, 0};
  EXPECT_EQ(glyphOf(*glyphs, 0xDB), full);  // the square's full block
  EXPECT_EQ(glyphOf(*glyphs, ' '), blank);
  EXPECT_EQ(glyphOf(*glyphs, 0), blank);
  EXPECT_EQ(glyphOf(*glyphs, 'A'), letterA);
  // Every other character shows something, and the triangles of codes 16 and 17 differ.
  for (int code = 1; code < 256; ++code) {
    // Code 255 is the no-break space, blank like the space itself.
    if (code == ' ' || code == 255) continue;
    EXPECT_NE(glyphOf(*glyphs, code), blank) << code;
  }
  EXPECT_NE(glyphOf(*glyphs, 16), glyphOf(*glyphs, 17));
}

TEST(PsfFont, AFontOfAnotherFormatOrLackingACharacterGivesNothing) {
  const std::span<const std::uint8_t> oneFont[] = {bundledUnicodeFont()};
  EXPECT_FALSE(cp437Glyphs(oneFont)) << "this set alone lacks the card suits";
  const std::vector<std::uint8_t> notAFont{'P', 'K', 3, 4, 0, 0, 0, 0};
  const std::span<const std::uint8_t> broken[] = {bundledGreekFont(), notAFont};
  EXPECT_FALSE(cp437Glyphs(broken));
  // The first 100 bytes keep the font's opening intact, so its start looks right and only the
  // missing rest can give it away.
  const std::vector<std::uint8_t> cut(bundledGreekFont().begin(), bundledGreekFont().begin() + 100);
  const std::span<const std::uint8_t> truncated[] = {cut, bundledUnicodeFont()};
  EXPECT_FALSE(cp437Glyphs(truncated));
}

}  // namespace
}  // namespace rt
