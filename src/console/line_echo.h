// Where the line being edited stands on the screen, and its echo. The line lands as the text
// screen writes characters: from the cursor on, a line end before each character that comes
// after column 80, so a line that reaches below the text view scrolls it and moves up with it,
// and row 25 never moves.
#pragma once

#include <cstddef>
#include <string_view>

#include "text_screen.h"

namespace rt {

struct ScreenPosition {
  int row = 1;
  int column = 1;
};

class LineEcho {
 public:
  // The line starts at the screen's cursor, which may stand past the end of its row.
  explicit LineEcho(TextScreen& screen);

  // Writes the line's characters in the current colour and blanks the cells it no longer uses.
  void draw(std::string_view line);
  // The cell of the character at `index`, scrolling the text view to bring it in.
  ScreenPosition cellOf(std::size_t index);
  // Where the screen's cursor stands when the editor's cursor is at `index` of a line `length`
  // long: on the character there, or at the end of a line whose last character went into column
  // 80, past the end of that row (column 81). The row is left only by a further character.
  ScreenPosition cursorAt(std::size_t index, std::size_t length);

 private:
  // The line occupies one screen row per segment: the first from the start, each further one
  // after a line end.
  int rowOf(int segment) const;
  int scrollsSinceStart() const;

  TextScreen& screen_;
  int startRow_;
  int startColumn_;  // 1 to 81
  long scrollsAtStart_;
  std::size_t drawnLength_ = 0;
};

}  // namespace rt
