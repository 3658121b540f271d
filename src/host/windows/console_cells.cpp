/*
 * Turns the grid, or the request shown in its place, into one flat array of cells, row after row;
 * a caller must write it with the same width, screenColumns or the window's columns.
 */
#include "console_cells.h"

#include <algorithm>

#include "cp437.h"

namespace rt {

namespace {

constexpr std::uint16_t lightGrey = 7;

}  // namespace

// Keeps the low four bits: 20 becomes 4, steady red on black.
std::uint16_t consoleAttributes(std::uint8_t color) { return color & 15; }

std::vector<ConsoleCell> gridCells(const CellGrid& cells, int firstRow, int lastRow) {
  std::vector<ConsoleCell> out;
  out.reserve(static_cast<std::size_t>((lastRow - firstRow + 1) * screenColumns));
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int column = 1; column <= screenColumns; ++column) {
      const Cell& cell = cells.at(row, column);
      // Every glyph of code page 437 lies in the Basic Multilingual Plane: one UTF-16 unit.
      out.push_back(ConsoleCell{static_cast<char16_t>(cp437ToUnicode(cell.character)),
                                consoleAttributes(cell.color)});
    }
  }
  return out;
}

std::vector<ConsoleCell> sizeRequestCells(TerminalSize size) {
  // A size of 0 by 0 still gives one blank cell.
  const int rows = std::max(size.rows, 1);
  const int columns = std::max(size.columns, 1);
  std::vector<ConsoleCell> out(static_cast<std::size_t>(rows * columns),
                               ConsoleCell{u' ', lightGrey});
  for (const PlacedLine& line : sizeRequestLayout(size)) {
    // Rows and columns count from 1: row 3, column 5 of 40 columns starts at 2 * 40 + 4 = 84, with
    // room for 36 characters.
    const auto start = static_cast<std::size_t>((line.row - 1) * columns + line.column - 1);
    // Each line stays in its own row.
    const auto room = static_cast<std::size_t>(std::max(columns - line.column + 1, 0));
    for (std::size_t j = 0; j < std::min(line.text.size(), room); ++j) {
      // Without the unsigned step, a signed char of 0x80 or more would widen to 0xFF80 or above.
      out[start + j].character = static_cast<char16_t>(static_cast<unsigned char>(line.text[j]));
    }
  }
  return out;
}

int cursorHeightPercent(CursorShape shape) { return shape == CursorShape::HalfBlock ? 50 : 15; }

}  // namespace rt
