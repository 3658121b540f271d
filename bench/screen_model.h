// Just enough of a terminal to read back the program's rows and the colour of a cell from its
// output, whichever way a painter moves and erases: cursor moves absolute and relative, line
// ends, erasing the display, a line or characters, and the foreground colour. Anything outside
// ASCII shows as '#'; other sequences are skipped.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace rt::bench {

class ScreenModel {
 public:
  static constexpr int rows = 25;
  static constexpr int columns = 80;

  void feed(std::string_view bytes);
  std::string row(int row) const { return rows_[index(row)]; }
  // The ANSI colour number (0 to 15) of the cell's foreground; 7 where nothing set one.
  int colorAt(int row, int column) const {
    return colors_[index(row)][static_cast<std::size_t>(column - 1)];
  }

 private:
  static std::size_t index(int row) { return static_cast<std::size_t>(row - 1); }
  std::size_t control(std::string_view bytes, std::size_t at);
  void erase(int row, int fromColumn, int toColumn);  // 0-based, toColumn exclusive
  void setRendition(const std::vector<int>& parameters);
  void put(char character);
  void moveTo(int row, int column);

  std::array<std::string, rows> rows_ = [] {
    std::array<std::string, rows> text;
    text.fill(std::string(columns, ' '));
    return text;
  }();
  std::array<std::array<int, columns>, rows> colors_ = [] {
    std::array<std::array<int, columns>, rows> colors;
    for (auto& row : colors) row.fill(7);
    return colors;
  }();
  int row_ = 0;
  int column_ = 0;  // `columns` after the last column: the next character wraps first
  int foreground_ = 7;
  bool bold_ = false;
};

}  // namespace rt::bench
