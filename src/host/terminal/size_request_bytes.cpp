/*
 * Builds one string in sending order: cursor hidden, colour set, screen blanked, then each line of
 * the layout at its own place.
 */
#include "size_request_bytes.h"

#include "escape_sequences.h"

namespace rt {

namespace {
constexpr int lightGrey = 7;
}  // namespace

std::string sizeRequest(TerminalSize size, bool erasesInCurrentBackground) {
  // Light grey on black, like the grid's own text.
  std::string out(esc::hideCursor);
  // Comes before the clear, which fills with the background current at that moment.
  out += esc::consoleColor(lightGrey);
  if (erasesInCurrentBackground) {
    out += esc::clearScreen;
  } else {
    for (int row = 1; row <= size.rows; ++row) {
      out += esc::cursorPosition(row, 1);
      out.append(static_cast<std::size_t>(size.columns), ' ');
    }
  }
  for (const PlacedLine& line : sizeRequestLayout(size)) {
    out += esc::cursorPosition(line.row, line.column);
    out += line.text;
  }
  return out;
}

}  // namespace rt
