// The console's text screen: the cell grid, the cursor and the rules by which text lands on it
// (the fit rule, the wrap after column 80, the line end that scrolls rows 1 to 24 and never row
// 25). Pure state: showing it on a display is the console's job.
#pragma once

#include <cstdint>
#include <string_view>

#include "cell_grid.h"

namespace rt {

class TextScreen {
 public:
  // Rows 1 to 24 scroll; row 25 lies outside the text view.
  static constexpr int textViewRows = 24;
  // A cursor column of 81 means the last character went into column 80 and the row is not left yet.
  static constexpr int pastEndColumn = screenColumns + 1;

  int cursorRow() const { return cursorRow_; }
  int cursorColumn() const { return cursorColumn_; }
  int currentColor() const { return currentColor_; }
  const CellGrid& cells() const { return cells_; }
  // How many times the text view has scrolled so far; lets a caller follow text that moved up.
  long scrollCount() const { return scrollCount_; }

  void clearScreen();
  // Arguments outside 1..25 / 1..80 / 0..31 change nothing.
  void moveCursor(int row, int column);
  // Puts the cursor where the console itself may leave it: also past the end of a row
  // (column 81), where an edited line that fills its row to column 80 ends.
  void placeCursor(int row, int column);
  void setColor(int color);
  // A line's text, then its line end.
  void printLine(std::string_view text);
  void printSpaces(int count);

  // One text or number by the fit rule, leaving the line open: the console's printText and
  // printNumber.
  void writeItem(std::string_view text);
  void writeChar(std::uint8_t character);
  void lineEnd();
  // Writes one cell without touching the cursor.
  void putCell(int row, int column, std::uint8_t character);
  // Moves rows 2 to 24 up one row and blanks row 24 in the current colour.
  void scrollTextView();

 private:
  CellGrid cells_;
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  int currentColor_ = 7;
  long scrollCount_ = 0;
};

}  // namespace rt
