// Turns the console's cells into the escape sequences that bring a terminal from the picture it
// shows to the new one: only the changed cells, in one buffer.
#pragma once

#include <string>

#include "cell_grid.h"
#include "host.h"

namespace rt {

class ScreenPainter {
 public:
  // Appends to `out` what makes the terminal show these cells and this cursor.
  void paint(const CellGrid& cells, const CursorState& cursor, std::string& out);
  // The terminal's picture is unknown (just entered, resized, resumed): paint everything next.
  void forget() { known_ = false; }

 private:
  void paintCells(const CellGrid& cells, std::string& out);
  void paintCursor(const CursorState& cursor, std::string& out);

  CellGrid shown_;
  CursorState shownCursor_;
  bool known_ = false;
  int penColor_ = -1;  // colour of the terminal's current attributes; -1 unknown
};

// SGR parameters of a console colour: the PC palette on the terminal's 16 colours, black
// background, blink for 16..31.
std::string sgrForColor(int color);

}  // namespace rt
