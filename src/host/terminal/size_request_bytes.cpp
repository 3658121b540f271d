#include "size_request_bytes.h"

#include <algorithm>
#include <vector>

#include "escape_sequences.h"

namespace rt {

namespace {
constexpr int lightGrey = 7;
}  // namespace

std::string sizeRequest(TerminalSize size) {
  std::vector<std::string> lines = sizeRequestLines(size);
  const int rows = std::max(size.rows, 1);
  if (lines.size() > static_cast<std::size_t>(rows)) lines.resize(static_cast<std::size_t>(rows));
  // Light grey on black, like the grid's own text.
  std::string out(esc::hideCursor);
  out += esc::consoleColor(lightGrey);
  out += esc::clearScreen;
  const int top = (rows - static_cast<int>(lines.size())) / 2 + 1;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int column = (size.columns - static_cast<int>(lines[i].size())) / 2 + 1;
    out += esc::cursorPosition(top + static_cast<int>(i), std::max(column, 1));
    out += lines[i];
  }
  return out;
}

}  // namespace rt
