// Where the line being edited stands on the screen, and its echo. The line starts at the cursor
// and runs on from column 80 to column 1 of the next row; when it reaches below the text view,
// the view scrolls and the line moves up with it.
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
  explicit LineEcho(TextScreen& screen);

  // Writes the line's characters in the current colour and blanks the cells it no longer uses.
  void draw(std::string_view line);
  // The screen cell of a position in the line, scrolling the text view to bring it in.
  ScreenPosition place(std::size_t index);

 private:
  TextScreen& screen_;
  int startRow_;
  int startColumn_;
  long scrollsSeen_;
  std::size_t drawnLength_ = 0;
};

}  // namespace rt
