#include "line_echo.h"

#include <algorithm>

namespace rt {

namespace {
constexpr int bottomRow = screenRows;  // outside the text view: never scrolls
}  // namespace

LineEcho::LineEcho(TextScreen& screen)
    : screen_(screen),
      startRow_(screen.cursorRow()),
      startColumn_(screen.cursorColumn()),
      scrollsAtStart_(screen.scrollCount()) {}

int LineEcho::scrollsSinceStart() const {
  return static_cast<int>(screen_.scrollCount() - scrollsAtStart_);
}

int LineEcho::rowOf(int segment) const {
  // A line end from row 25 or row 24 scrolls the text view and goes on at row 24.
  if (startRow_ == bottomRow) {
    return segment == 0 ? bottomRow : TextScreen::textViewRows + segment - scrollsSinceStart();
  }
  return startRow_ + segment - scrollsSinceStart();
}

ScreenPosition LineEcho::cellOf(std::size_t index) {
  // Column 81 counts as the column after 80: the first character there goes to the next row.
  const int offset = startColumn_ - 1 + static_cast<int>(index);
  const int segment = offset / screenColumns;
  const bool onBottomRow = startRow_ == bottomRow && segment == 0;
  while (!onBottomRow && rowOf(segment) > TextScreen::textViewRows) screen_.scrollTextView();
  return {rowOf(segment), offset % screenColumns + 1};
}

ScreenPosition LineEcho::cursorAt(std::size_t index, std::size_t length) {
  const int offset = startColumn_ - 1 + static_cast<int>(index);
  const bool pastFullRow = index == length && offset > 0 && offset % screenColumns == 0;
  if (!pastFullRow) return cellOf(index);
  return {rowOf(offset / screenColumns - 1), TextScreen::pastEndColumn};
}

void LineEcho::draw(std::string_view line) {
  const std::size_t cells = std::max(line.size(), drawnLength_);
  for (std::size_t index = 0; index < cells; ++index) {
    const ScreenPosition at = cellOf(index);
    if (at.row < 1) continue;  // scrolled off the top
    const char character = index < line.size() ? line[index] : ' ';
    screen_.putCell(at.row, at.column, static_cast<std::uint8_t>(character));
  }
  drawnLength_ = line.size();
}

}  // namespace rt
