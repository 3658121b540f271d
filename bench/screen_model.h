// Just enough of a terminal to read back the program's rows and the colour of a cell from its
// output: the cursor moves and erasures the painter sends, the foreground colours, printable
// characters (anything outside ASCII as '#'), everything else skipped.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace rt::bench {

// Holds 25 rows of 80 cells, each a character and a colour, and a cursor that lasts between calls
// of feed. The cursor counts from 0, but row and colorAt count from 1 and check nothing: callers
// must stay within 1 to 25 and 1 to 80.
class ScreenModel {
 public:
  void feed(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      const auto byte = static_cast<unsigned char>(bytes[at]);
      if (byte == 0x1b && at + 1 < bytes.size() && bytes[at + 1] == '[') {
        // control returns the index of the final byte, and the loop's own step moves past it.
        at = control(bytes, at + 2);
      } else if (byte == '\r') {
        column_ = 0;
      } else if (byte == '\n') {
        // At the bottom row the cursor stays there and nothing scrolls; the column is kept in
        // either case.
        row_ = std::min(row_ + 1, 24);
      } else if (byte == '\b') {
        column_ = std::max(column_ - 1, 0);
      } else if (byte >= 0x20 && byte < 0x7f) {
        put(static_cast<char>(byte));
      } else if (byte >= 0xc0) {
        put('#');  // the lead byte of a UTF-8 character; its continuation bytes are skipped
      }
    }
  }
  std::string row(int row) const { return rows_[static_cast<std::size_t>(row - 1)]; }
  // The palette index of the foreground a cell was written in (-1: the terminal's default).
  int colorAt(int row, int column) const {
    return colors_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
  }

 private:
  // Starts with one 0, so the result is never empty and values[0] can be read without a check.
  // "12;5" gives 12 and 5, an empty string a single 0; characters other than digits and semicolons
  // are passed over.
  static std::vector<int> numbers(std::string_view parameters) {
    std::vector<int> values(1, 0);
    for (char c : parameters) {
      if (c == ';') {
        values.push_back(0);
      } else if (c >= '0' && c <= '9') {
        values.back() = values.back() * 10 + (c - '0');
      }
    }
    return values;
  }
  // The first parameter, 1 when left out.
  static int count(const std::vector<int>& values) { return values[0] == 0 ? 1 : values[0]; }

  std::size_t control(std::string_view bytes, std::size_t at) {
    const std::size_t start = at;
    while (at < bytes.size() && (bytes[at] < 0x40 || bytes[at] > 0x7e)) ++at;
    // Without a final byte nothing is carried out, and the size returned ends the loop in feed.
    if (at >= bytes.size()) return at;
    const std::vector<int> values = numbers(bytes.substr(start, at - start));
    switch (bytes[at]) {
      case 'H':
        row_ = count(values) - 1;
        // Parameters count from 1, the cursor from 0: "12;5" sets row_ to 11 and column_ to 4.
        // Neither is limited to the grid here, so put and erase check the position themselves.
        column_ = values.size() > 1 && values[1] > 0 ? values[1] - 1 : 0;
        break;
      case 'A':
        row_ = std::max(row_ - count(values), 0);
        break;
      case 'B':
        row_ = std::min(row_ + count(values), 24);
        break;
      case 'C':
        column_ = std::min(column_ + count(values), 79);
        break;
      case 'D':
        column_ = std::max(column_ - count(values), 0);
        break;
      case 'G':
        column_ = count(values) - 1;
        break;
      case 'd':
        row_ = count(values) - 1;
        break;
      case 'J':
        // Clears the whole grid whatever the parameter, and leaves the cursor where it is.
        for (int row = 0; row < 25; ++row) erase(row, 0);
        break;
      case 'K':
        erase(row_, column_);
        break;
      case 'm':
        pen(values);
        break;
      default:
        break;
    }
    return at;
  }
  // Values apply in order, the last colour winning: 31 gives 1, 91 gives 9, and 0 or 39 the
  // default.
  void pen(const std::vector<int>& values) {
    for (int value : values) {
      if (value == 0 || value == 39) color_ = -1;
      if (value >= 30 && value <= 37) color_ = value - 30;
      if (value >= 90 && value <= 97) color_ = value - 90 + 8;
    }
  }
  void erase(int row, int from) {
    // A cursor placed below the grid by 'H' or 'd' makes the erasure do nothing.
    if (row < 0 || row >= 25) return;
    for (int column = from; column < 80; ++column) {
      rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = ' ';
      colors_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = -1;
    }
  }
  void put(char character) {
    if (row_ >= 0 && row_ < 25 && column_ >= 0 && column_ < 80) {
      rows_[static_cast<std::size_t>(row_)][static_cast<std::size_t>(column_)] = character;
      colors_[static_cast<std::size_t>(row_)][static_cast<std::size_t>(column_)] = color_;
    }
    // Advances even when the character was dropped: text past column 80 doesn't wrap, and is lost
    // until the cursor comes back.
    ++column_;
  }

  // Each row is 80 spaces long from the start and keeps that length, which the indexing in put and
  // erase relies on.
  std::array<std::string, 25> rows_ = [] {
    std::array<std::string, 25> rows;
    rows.fill(std::string(80, ' '));
    return rows;
  }();
  // Filled explicitly, since a plain array of int would start with indeterminate values.
  std::array<std::array<int, 80>, 25> colors_ = [] {
    std::array<std::array<int, 80>, 25> colors;
    for (auto& row : colors) row.fill(-1);
    return colors;
  }();
  int row_ = 0;
  int column_ = 0;
  int color_ = -1;
};

}  // namespace rt::bench
