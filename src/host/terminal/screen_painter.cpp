#include "screen_painter.h"

#include "cp437.h"

namespace rt {

namespace {

void moveTo(int row, int column, std::string& out) {
  out += "\x1b[";
  out += std::to_string(row);
  out += ';';
  out += std::to_string(column);
  out += 'H';
}

}  // namespace

std::string sgrForColor(int color) {
  // PC colour order is blue-green-red; the terminal's is red-green-blue.
  static constexpr int ansiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const int base = color & 15;
  const int ansi = ansiOrder[base & 7];
  std::string sgr = "\x1b[0;";
  sgr += std::to_string(base < 8 ? 30 + ansi : 90 + ansi);
  sgr += ";40";
  if (color >= 16) sgr += ";5";
  sgr += 'm';
  return sgr;
}

void ScreenPainter::paint(const CellGrid& cells, const CursorState& cursor, std::string& out) {
  if (!known_) {
    out += "\x1b[?25l\x1b[0;40m\x1b[2J";
    penColor_ = -1;
  }
  paintCells(cells, out);
  paintCursor(cursor, out);
  shown_ = cells;
  shownCursor_ = cursor;
  known_ = true;
}

void ScreenPainter::paintCells(const CellGrid& cells, std::string& out) {
  int nextRow = 0;  // where the terminal writes next; 0 when unknown
  int nextColumn = 0;
  for (int row = 1; row <= screenRows; ++row) {
    for (int column = 1; column <= screenColumns; ++column) {
      const Cell& cell = cells.at(row, column);
      if (known_ && cell == shown_.at(row, column)) continue;
      if (row != nextRow || column != nextColumn) moveTo(row, column, out);
      if (cell.color != penColor_) {
        out += sgrForColor(cell.color);
        penColor_ = cell.color;
      }
      appendUtf8(out, cp437ToUnicode(cell.character));
      // After column 80 the terminal waits to wrap; never rely on it, move explicitly.
      nextRow = column < screenColumns ? row : 0;
      nextColumn = column + 1;
    }
  }
}

void ScreenPainter::paintCursor(const CursorState& cursor, std::string& out) {
  const bool wasVisible = known_ && shownCursor_.visible;
  if (!cursor.visible) {
    if (wasVisible) out += "\x1b[?25l";
    return;
  }
  moveTo(cursor.row, cursor.column, out);
  if (!wasVisible || cursor.shape != shownCursor_.shape) {
    // Blinking underline for overwrite, blinking block (the nearest to a half block) for insert.
    out += cursor.shape == CursorShape::Underline ? "\x1b[3 q" : "\x1b[1 q";
  }
  if (!wasVisible) out += "\x1b[?25h";
}

}  // namespace rt
