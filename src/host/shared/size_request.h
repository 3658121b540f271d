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

// The request's lines, wrapped at blanks to the terminal's width.
std::vector<std::string> sizeRequestLines(TerminalSize size);

}  // namespace rt
