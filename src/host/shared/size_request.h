// What a display too small for the 80x25 grid shows instead: a short request, centred, to
// enlarge it, with the size it has now. Both hosts show it, each in its own way.
#pragma once

#include <string>
#include <vector>

namespace rt {

struct TerminalSize {
  int rows = 0;  // 0: unknown
  int columns = 0;
  bool operator==(const TerminalSize&) const = default;
};

// An unknown size counts as large enough: the grid is drawn at the top left.
bool holdsTheGrid(TerminalSize size);

// A line of the request where it goes; rows and columns count from 1.
struct PlacedLine {
  int row = 0;
  int column = 0;
  std::string text;
};

// The request's lines, wrapped at blanks to the display's width and centred in it; only as many
// as it has rows, from the top of the request.
std::vector<PlacedLine> sizeRequestLayout(TerminalSize size);

}  // namespace rt
