#include "size_request_bytes.h"

#include "escape_sequences.h"

namespace rt {

namespace {
constexpr int lightGrey = 7;
}  // namespace

std::string sizeRequest(TerminalSize size) {
  // Light grey on black, like the grid's own text.
  std::string out(esc::hideCursor);
  out += esc::consoleColor(lightGrey);
  out += esc::clearScreen;
  for (const PlacedLine& line : sizeRequestLayout(size)) {
    out += esc::cursorPosition(line.row, line.column);
    out += line.text;
  }
  return out;
}

}  // namespace rt
