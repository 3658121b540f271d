#include "support/screen_text.h"

#include "cp437.h"

namespace rt::test {

std::string rowText(const CellGrid& cells, int row) {
  std::string text;
  for (int column = 1; column <= screenColumns; ++column) {
    appendUtf8(text, cp437ToUnicode(cells.at(row, column).character));
  }
  return text;
}

std::string rowColors(const CellGrid& cells, int row) {
  std::string colors;
  for (int column = 1; column <= screenColumns; ++column) {
    const Cell& cell = cells.at(row, column);
    colors += cell.character == ' ' ? '.' : colorCode(cell.color);
  }
  return colors;
}

std::string rowWith(int column, const std::string& text) {
  std::string row(static_cast<std::size_t>(column - 1), ' ');
  row += text;
  // Count cells, not bytes: the full block takes three bytes.
  std::size_t cells = 0;
  for (unsigned char byte : row) cells += (byte & 0xC0) != 0x80;
  if (cells < screenColumns) row.append(screenColumns - cells, ' ');
  return row;
}

std::string colorsWith(std::initializer_list<ColorRun> runs) {
  std::string colors(screenColumns, '.');
  for (const ColorRun& run : runs) {
    colors.replace(static_cast<std::size_t>(run.column - 1), static_cast<std::size_t>(run.count),
                   static_cast<std::size_t>(run.count), run.color);
  }
  return colors;
}

char colorCode(int color) { return "0123456789abcdefghijklmnopqrstuv"[color & 31]; }

std::string paint(std::string under, int column, std::string_view text, int color) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    under[static_cast<std::size_t>(column - 1) + i] = text[i] == ' ' ? '.' : colorCode(color);
  }
  return under;
}

std::string blankColors() { return std::string(screenColumns, '.'); }

}  // namespace rt::test
