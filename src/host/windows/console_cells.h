// What the console window is to show, as the cells of a console screen buffer: the grid's cells
// with their colours as console attributes, or the request to enlarge a window too small for
// the grid. Pure code, no system header.
#pragma once

#include <cstdint>
#include <vector>

#include "cell_grid.h"
#include "host.h"
#include "size_request.h"

namespace rt {

// The fields of a CHAR_INFO.
struct ConsoleCell {
  char16_t character = u' ';
  std::uint16_t attributes = 7;
  bool operator==(const ConsoleCell&) const = default;
};

// The PC palette is the console's own: blue 1, green 2, red 4, intensity 8, on the black
// background. The attributes have no blink, so 16..31 show steady.
std::uint16_t consoleAttributes(std::uint8_t color);

// The grid's rows `firstRow` to `lastRow` (1-based), row after row.
std::vector<ConsoleCell> gridCells(const CellGrid& cells, int firstRow, int lastRow);

// A whole window of `size`: blank, with the request lines centred in it.
std::vector<ConsoleCell> sizeRequestCells(TerminalSize size);

// The cursor's height in percent of the cell: an underline in overwrite mode, a half-height
// block in insert mode.
int cursorHeightPercent(CursorShape shape);

}  // namespace rt
