// Reading a recorded screen the way a person sees it: a row's text, and its colours.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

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

// A colour number as rowColors writes it.
char colorCode(int color);
// Colours of `text` written from `column` in `color`: "." for its blanks, and over `under`
// (80 cells of colour codes) elsewhere.
std::string paint(std::string under, int column, std::string_view text, int color);
// The colours of a row with nothing on it.
std::string blankColors();

}  // namespace rt::test
