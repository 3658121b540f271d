// The 80x25 grid of character cells that the console draws and the host shows.
#pragma once

#include <array>
#include <cstdint>

namespace rt {

inline constexpr int screenRows = 25;
inline constexpr int screenColumns = 80;

struct Cell {
  std::uint8_t character = ' ';  // shown as in code page 437
  std::uint8_t color = 7;        // 0..15 the PC palette, 16..31 the same blinking; black background
  bool operator==(const Cell&) const = default;
};

class CellGrid {
 public:
  // Rows and columns count from 1, as everywhere on this console.
  Cell& at(int row, int column) { return cells_[index(row, column)]; }
  const Cell& at(int row, int column) const { return cells_[index(row, column)]; }
  bool operator==(const CellGrid&) const = default;

 private:
  static constexpr int index(int row, int column) {
    return (row - 1) * screenColumns + (column - 1);
  }
  std::array<Cell, screenRows * screenColumns> cells_{};
};

}  // namespace rt
