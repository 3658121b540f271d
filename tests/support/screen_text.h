// Reading a recorded screen the way a person sees it: a row's text, and its colours.
#pragma once

#include <string>

#include "cell_grid.h"

namespace rt::test {

// The row's 80 cells as UTF-8, full blocks as U+2588.
std::string rowText(const CellGrid& cells, int row);
// One character per cell: the colour number in base 32 ("0".."9", "a".."v"), or "." for a
// blank, whose colour nobody can see on the black background.
std::string rowColors(const CellGrid& cells, int row);
// A text of 80 characters: `text` from `column` on, blanks elsewhere.
std::string rowWith(int column, const std::string& text);
// Colours of a row built from runs: {column, colour code, count}; "." elsewhere.
struct ColorRun {
  int column;
  char color;
  int count;
};
std::string colorsWith(std::initializer_list<ColorRun> runs);

}  // namespace rt::test
