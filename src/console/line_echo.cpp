#include "line_echo.h"

#include <algorithm>

namespace rt {

LineEcho::LineEcho(TextScreen& screen) : screen_(screen) {
  if (screen_.cursorColumn() == TextScreen::pastEndColumn) screen_.lineEnd();
  startRow_ = screen_.cursorRow();
  startColumn_ = screen_.cursorColumn();
  scrollsSeen_ = screen_.scrollCount();
}

ScreenPosition LineEcho::place(std::size_t index) {
  const auto offset = static_cast<int>(index) + startColumn_ - 1;
  for (;;) {
    // Follow every scroll since the last look, whoever made it.
    startRow_ -= static_cast<int>(screen_.scrollCount() - scrollsSeen_);
    scrollsSeen_ = screen_.scrollCount();
    const int row = startRow_ + offset / screenColumns;
    if (row <= TextScreen::textViewRows) return {row, offset % screenColumns + 1};
    screen_.scrollTextView();
  }
}

void LineEcho::draw(std::string_view line) {
  const std::size_t cells = std::max(line.size(), drawnLength_);
  for (std::size_t index = 0; index < cells; ++index) {
    const ScreenPosition at = place(index);
    if (at.row < 1) continue;  // scrolled off the top
    const char character = index < line.size() ? line[index] : ' ';
    screen_.putCell(at.row, at.column, static_cast<std::uint8_t>(character));
  }
  drawnLength_ = line.size();
}

}  // namespace rt
