#include "psf_font.h"

#include <algorithm>
#include <map>
#include <vector>

#include "cp437.h"

namespace rt {

namespace {

constexpr std::uint8_t magic0 = 0x36;
constexpr std::uint8_t magic1 = 0x04;
constexpr std::uint8_t mode512 = 0x01;
constexpr std::uint8_t modeHasTable = 0x02;
constexpr std::size_t headerSize = 4;
constexpr char32_t tableEnd = 0xFFFF;
constexpr char32_t sequenceStart = 0xFFFE;

// Which glyph shows each Unicode character: the table lists, glyph by glyph, the characters it
// shows, then sequences of combined characters (which the screen never needs), then its end.
std::map<char32_t, std::size_t> glyphsByCharacter(std::span<const std::uint8_t> table,
                                                  std::size_t glyphCount) {
  std::map<char32_t, std::size_t> glyphs;
  std::size_t glyph = 0;
  bool inSequence = false;
  for (std::size_t at = 0; at + 1 < table.size() && glyph < glyphCount; at += 2) {
    const char32_t unit = table[at] | (table[at + 1] << 8);
    if (unit == tableEnd) {
      ++glyph;
      inSequence = false;
    } else if (unit == sequenceStart) {
      inSequence = true;
    } else if (!inSequence) {
      glyphs.emplace(unit, glyph);
    }
  }
  return glyphs;
}

// The glyphs of one font, and which of them shows each Unicode character.
struct Font {
  std::span<const std::uint8_t> bitmaps;
  std::map<char32_t, std::size_t> glyphs;
};

std::optional<Font> readFont(std::span<const std::uint8_t> font) {
  if (font.size() < headerSize || font[0] != magic0 || font[1] != magic1) return std::nullopt;
  const std::uint8_t mode = font[2];
  if ((mode & modeHasTable) == 0 || font[3] != glyphHeight) return std::nullopt;
  const std::size_t glyphCount = (mode & mode512) != 0 ? 512 : 256;
  const std::size_t glyphBytes = glyphCount * glyphHeight;
  if (font.size() < headerSize + glyphBytes) return std::nullopt;
  return Font{font.subspan(headerSize, glyphBytes),
              glyphsByCharacter(font.subspan(headerSize + glyphBytes), glyphCount)};
}

// Fonts name the triangles of codes 16 and 17 by either of two characters.
char32_t alternativeOf(char32_t character) {
  if (character == U'\u25BA') return U'\u25B6';
  if (character == U'\u25C4') return U'\u25C0';
  return character;
}

// The glyph's rows, from the first font that shows the character.
const std::uint8_t* findGlyph(const std::vector<Font>& fonts, char32_t character) {
  for (const char32_t wanted : {character, alternativeOf(character)}) {
    for (const Font& font : fonts) {
      const auto found = font.glyphs.find(wanted);
      if (found != font.glyphs.end()) return &font.bitmaps[found->second * glyphHeight];
    }
  }
  return nullptr;
}

}  // namespace

std::optional<Cp437Glyphs> cp437Glyphs(std::span<const std::span<const std::uint8_t>> fonts) {
  std::vector<Font> read;
  for (const std::span<const std::uint8_t> font : fonts) {
    std::optional<Font> one = readFont(font);
    if (!one) return std::nullopt;
    read.push_back(std::move(*one));
  }
  Cp437Glyphs result{};
  for (int code = 0; code < 256; ++code) {
    const std::uint8_t* glyph = findGlyph(read, cp437ToUnicode(static_cast<std::uint8_t>(code)));
    if (glyph == nullptr) return std::nullopt;
    std::copy(glyph, glyph + glyphHeight, result.begin() + code * glyphHeight);
  }
  return result;
}

}  // namespace rt
