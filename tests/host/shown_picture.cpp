/*
 * Compares an emulator's screen with the console cells it should show and describes the mismatches
 * as text. Cells are walked row by row, each giving at most its first mismatch, until enough are
 * told. The cursor is checked after that walk, so it is reported even when the cell limit was
 * reached.
 */
#include "host/shown_picture.h"

#include "ascii_fallback.h"
#include "cp437.h"

namespace rt::test {

namespace {

constexpr std::uint8_t fullBlock = 219;
constexpr std::size_t differencesTold = 5;

// The terminal's palette index of a console colour's foreground.
int paletteIndex(int color) {
  // Console colours hold blue in bit 0 and red in bit 2, the terminal's palette the other way
  // round: 12 has low bits 4, giving 1, and its bit 3 adds 8, so 9.
  static constexpr int ansiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return ansiOrder[color & 7] + ((color & 8) != 0 ? 8 : 0);
}

// An RGB colour fails here even if it looks the same.
bool indexed(const VTermColor& color, int index) {
  return VTERM_COLOR_IS_INDEXED(&color) && color.indexed.idx == index;
}

// What is wrong with one cell, or nothing.
std::string cellDifference(const VTermScreenCell& shown, const Cell& cell, bool asciiOnly) {
  const bool reverse = asciiOnly && cell.character == fullBlock;
  char32_t glyph = cp437ToUnicode(cell.character);
  if (reverse) {
    glyph = U' ';
  } else if (asciiOnly) {
    glyph = static_cast<unsigned char>(nearestAscii(glyph));
  }
  // A plain blank shows no foreground, so any is accepted; a reversed one is filled with it and
  // must match.
  const bool blank = glyph == U' ' && !reverse;
  // libvterm gives 0 for an empty cell, which looks like a space.
  const char32_t character = shown.chars[0] == 0 ? U' ' : shown.chars[0];
  if (character != glyph) return "character U+" + std::to_string(character);
  if (!blank && !indexed(shown.fg, paletteIndex(cell.color))) return "foreground";
  if (!indexed(shown.bg, 0)) return "background";
  // Colours from 16 up blink: 20 is palette index 1, blinking.
  if (shown.attrs.blink != (cell.color >= 16 ? 1u : 0u)) return "blink";
  if (shown.attrs.reverse != (reverse ? 1u : 0u)) return "reverse video";
  return {};
}

}  // namespace

std::string pictureDifferences(const Emulator& emulator, const CellGrid& cells,
                               const CursorState& cursor, bool asciiOnly) {
  std::string differences;
  std::size_t told = 0;
  for (int row = 1; row <= screenRows && told < differencesTold; ++row) {
    for (int column = 1; column <= screenColumns && told < differencesTold; ++column) {
      const Cell& cell = cells.at(row, column);
      const std::string wrong = cellDifference(emulator.cell(row, column), cell, asciiOnly);
      if (wrong.empty()) continue;
      differences += '(';
      differences += std::to_string(row) + "," + std::to_string(column) + ") code " +
                     std::to_string(cell.character) + " colour " + std::to_string(cell.color) +
                     ": " + wrong + "; ";
      ++told;
    }
  }
  const VTermPos at = emulator.cursor();
  if (cursor.visible && (at.row != cursor.row || at.col != cursor.column)) {
    differences += "cursor at (" + std::to_string(at.row) + "," + std::to_string(at.col) + ")";
  }
  return differences;
}

}  // namespace rt::test
