#include "screen_painter.h"

#include "ascii_fallback.h"
#include "cp437.h"
#include "escape_sequences.h"

namespace rt {

namespace {

constexpr std::uint8_t fullBlock = 219;

}  // namespace

void ScreenPainter::paintAsciiOnly() {
  asciiOnly_ = true;
  known_ = false;
}

void ScreenPainter::paint(const CellGrid& cells, const CursorState& cursor, std::string& out) {
  if (!known_) {
    out += esc::hideCursor;
    out += esc::graphicRendition({esc::resetRendition, esc::blackBackground});
    out += esc::clearScreen;
    pen_ = Pen{};
  }
  paintCells(cells, out);
  paintCursor(cursor, out);
  keep(cells, cursor);
  known_ = true;
}

void ScreenPainter::keep(const CellGrid& cells, const CursorState& cursor) {
  picture_ = cells;
  pictureCursor_ = cursor;
  known_ = false;
}

void ScreenPainter::paintCells(const CellGrid& cells, std::string& out) {
  int nextRow = 0;  // where the terminal writes next; 0 when unknown
  int nextColumn = 0;
  for (int row = 1; row <= screenRows; ++row) {
    for (int column = 1; column <= screenColumns; ++column) {
      const Cell& cell = cells.at(row, column);
      if (known_ && cell == picture_.at(row, column)) continue;
      if (row != nextRow || column != nextColumn) out += esc::cursorPosition(row, column);
      paintCharacter(cell.character, cell.color, out);
      // After column 80 the terminal waits to wrap; never rely on it, move explicitly.
      nextRow = column < screenColumns ? row : 0;
      nextColumn = column + 1;
    }
  }
}

void ScreenPainter::paintCharacter(std::uint8_t character, int color, std::string& out) {
  const bool reverseBlank = asciiOnly_ && character == fullBlock;
  const Pen pen{color, reverseBlank};
  if (pen != pen_) {
    out += esc::consoleColor(color, reverseBlank);
    pen_ = pen;
  }
  const char32_t glyph = cp437ToUnicode(character);
  if (reverseBlank) {
    out += ' ';
  } else if (asciiOnly_) {
    out += nearestAscii(glyph);
  } else {
    appendUtf8(out, glyph);
  }
}

void ScreenPainter::paintCursor(const CursorState& cursor, std::string& out) {
  const bool wasVisible = known_ && pictureCursor_.visible;
  if (!cursor.visible) {
    if (wasVisible) out += esc::hideCursor;
    return;
  }
  out += esc::cursorPosition(cursor.row, cursor.column);
  if (!wasVisible || cursor.shape != pictureCursor_.shape) {
    // Blinking underline for overwrite, blinking block (the nearest to a half block) for insert.
    out += esc::cursorStyle(cursor.shape == CursorShape::Underline ? esc::blinkingUnderlineCursor
                                                                   : esc::blinkingBlockCursor);
  }
  if (!wasVisible) out += esc::showCursor;
}

}  // namespace rt
