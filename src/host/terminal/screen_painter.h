// Turns the console's cells into the escape sequences that bring a terminal from the picture it
// shows to the new one: only the changed cells, in one buffer.
#pragma once

#include <string>

#include "cell_grid.h"
#include "host.h"

namespace rt {

class ScreenPainter {
 public:
  // Appends to `out` what makes the terminal show these cells and this cursor, and keeps them
  // as the picture. The picture itself may be passed, to paint it again after a forget.
  void paint(const CellGrid& cells, const CursorState& cursor, std::string& out);
  // Keeps the cells and cursor as the picture without painting them, for a terminal that shows
  // something else meanwhile (the size request): everything is painted next.
  void keep(const CellGrid& cells, const CursorState& cursor);
  // The terminal's picture is unknown (just entered, resized, resumed): paint everything next.
  void forget() { known_ = false; }
  // The picture last painted or kept.
  const CellGrid& picture() const { return picture_; }
  const CursorState& pictureCursor() const { return pictureCursor_; }
  // For a terminal that does not decode UTF-8: from now on no byte from 0x80 up goes out. The
  // full block becomes a blank in reverse video, which looks the same; other characters above
  // 127 their nearest ASCII form. Everything is painted again next.
  void paintAsciiOnly();

 private:
  // The terminal's current attributes; color -1 when unknown.
  struct Pen {
    int color = -1;
    bool reverse = false;
    bool operator==(const Pen&) const = default;
  };

  void paintCells(const CellGrid& cells, std::string& out);
  void paintCursor(const CursorState& cursor, std::string& out);
  void paintCharacter(std::uint8_t character, int color, std::string& out);

  CellGrid picture_;
  CursorState pictureCursor_;
  bool known_ = false;  // the terminal shows the picture
  bool asciiOnly_ = false;
  Pen pen_;
};

}  // namespace rt
