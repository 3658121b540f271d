#include "text_screen.h"

namespace rt {

void TextScreen::clearScreen() {
  for (int row = 1; row <= screenRows; ++row) {
    for (int column = 1; column <= screenColumns; ++column) {
      putCell(row, column, ' ');
    }
  }
  cursorRow_ = 1;
  cursorColumn_ = 1;
}

void TextScreen::moveCursor(int row, int column) {
  if (row < 1 || row > screenRows || column < 1 || column > screenColumns) return;
  cursorRow_ = row;
  cursorColumn_ = column;
}

void TextScreen::placeCursor(int row, int column) {
  if (row < 1 || row > screenRows || column < 1 || column > pastEndColumn) return;
  cursorRow_ = row;
  cursorColumn_ = column;
}

void TextScreen::setColor(int color) {
  if (color < 0 || color > 31) return;
  currentColor_ = color;
}

void TextScreen::printLine(std::string_view text) {
  writeItem(text);
  lineEnd();
}

void TextScreen::printSpaces(int count) {
  // The count is taken modulo the screen width, and the blanks wrap without the fit rule.
  const int blanks = count < 0 ? 0 : count % screenColumns;
  for (int i = 0; i < blanks; ++i) writeChar(' ');
}

void TextScreen::writeItem(std::string_view text) {
  // The fit rule: a text that does not fit on the rest of the row starts on the next one,
  // unless it already starts in column 1.
  const int free = pastEndColumn - cursorColumn_;
  if (static_cast<int>(text.size()) > free && cursorColumn_ != 1) lineEnd();
  for (char character : text) writeChar(static_cast<std::uint8_t>(character));
}

void TextScreen::writeChar(std::uint8_t character) {
  if (cursorColumn_ == pastEndColumn) lineEnd();
  putCell(cursorRow_, cursorColumn_, character);
  ++cursorColumn_;
}

void TextScreen::lineEnd() {
  // A line end erases nothing on the row it leaves.
  if (cursorRow_ < textViewRows) {
    ++cursorRow_;
  } else {
    scrollTextView();
    cursorRow_ = textViewRows;
  }
  cursorColumn_ = 1;
}

void TextScreen::putCell(int row, int column, std::uint8_t character) {
  cells_.at(row, column) = Cell{character, static_cast<std::uint8_t>(currentColor_)};
}

void TextScreen::scrollTextView() {
  for (int row = 1; row < textViewRows; ++row) {
    for (int column = 1; column <= screenColumns; ++column) {
      cells_.at(row, column) = cells_.at(row + 1, column);
    }
  }
  for (int column = 1; column <= screenColumns; ++column) putCell(textViewRows, column, ' ');
  ++scrollCount_;
}

}  // namespace rt
