#include "console_cells.h"

#include <algorithm>
#include <string>

#include "cp437.h"

namespace rt {

namespace {

constexpr std::uint16_t lightGrey = 7;

}  // namespace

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
  const int rows = std::max(size.rows, 1);
  const int columns = std::max(size.columns, 1);
  std::vector<ConsoleCell> out(static_cast<std::size_t>(rows * columns),
                               ConsoleCell{u' ', lightGrey});
  std::vector<std::string> lines = sizeRequestLines(size);
  if (lines.size() > static_cast<std::size_t>(rows)) lines.resize(static_cast<std::size_t>(rows));
  const int top = (rows - static_cast<int>(lines.size())) / 2;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const int left = std::max((columns - static_cast<int>(line.size())) / 2, 0);
    const int row = top + static_cast<int>(i);
    for (std::size_t j = 0; j < line.size() && left + static_cast<int>(j) < columns; ++j) {
      out[static_cast<std::size_t>(row * columns + left) + j].character =
          static_cast<char16_t>(static_cast<unsigned char>(line[j]));
    }
  }
  return out;
}

int cursorHeightPercent(CursorShape shape) { return shape == CursorShape::HalfBlock ? 50 : 15; }

}  // namespace rt
