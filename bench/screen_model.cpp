/*
 * Replays terminal output onto a grid of characters and colours. feed sorts the bytes: printable
 * ones go to put, control sequences to control, which moves the cursor, erases cells or changes
 * the colour and boldness that put gives to later cells. Cursor, colour and boldness last from one
 * call of feed to the next, so output may come in pieces, provided that no sequence is cut in two.
 */
#include "bench/screen_model.h"

#include <algorithm>

namespace rt::bench {

void ScreenModel::feed(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte == 0x1b && at + 1 < bytes.size()) {
      // A control sequence, or an escape with one character (keypad modes, saved cursor).
      at = bytes[at + 1] == '[' ? control(bytes, at + 2) : at + 1;
    } else if (byte == '\r') {
      column_ = 0;
    } else if (byte == '\n') {
      row_ = std::min(row_ + 1, rows - 1);
    } else if (byte == '\b') {
      // While a wrap is pending the cursor counts as standing in the last column, so a backspace
      // lands on the column before it.
      column_ = std::max(std::min(column_, columns - 1) - 1, 0);
    } else if (byte >= 0x20 && byte < 0x7f) {
      put(static_cast<char>(byte));
    } else if (byte >= 0xc0) {
      put('#');  // the lead byte of a UTF-8 character; its continuation bytes are skipped
    }
  }
}

// Takes the index after the bracket and returns that of the final byte, which the loop in feed
// then steps over; an unfinished sequence returns the size and draws nothing.
std::size_t ScreenModel::control(std::string_view bytes, std::size_t at) {
  std::vector<int> parameters(1, -1);  // -1: left out, the sequence's default
  bool privateMode = false;
  for (; at < bytes.size() && (bytes[at] < 0x40 || bytes[at] > 0x7e); ++at) {
    const char c = bytes[at];
    if (c >= '0' && c <= '9') {
      int& value = parameters.back();
      // max turns the -1 of a parameter left out into 0 before its first digit: "12" goes from -1
      // to 1 to 12.
      value = std::max(value, 0) * 10 + (c - '0');
    } else if (c == ';' || c == ':') {
      parameters.push_back(-1);
    } else {
      privateMode = true;  // '?', '>', '<', '=' and the like: modes and queries, not drawing
    }
  }
  if (at == bytes.size() || privateMode) return at;
  const auto given = [&](std::size_t i, int fallback) {
    return i < parameters.size() && parameters[i] > 0 ? parameters[i] : fallback;
  };
  // column_ equals columns while a wrap is pending; relative moves and erasures start from the
  // last real column instead.
  const int column = std::min(column_, columns - 1);
  switch (bytes[at]) {
    case 'H':
    case 'f':
      moveTo(given(0, 1) - 1, given(1, 1) - 1);
      break;
    case 'A':
      moveTo(row_ - given(0, 1), column);
      break;
    case 'B':
      moveTo(row_ + given(0, 1), column);
      break;
    case 'C':
      moveTo(row_, column + given(0, 1));
      break;
    case 'D':
      moveTo(row_, column - given(0, 1));
      break;
    case 'G':
      moveTo(row_, given(0, 1) - 1);
      break;
    case 'd':
      moveTo(given(0, 1) - 1, column);
      break;
    case 'X':
      erase(row_, column, column + given(0, 1));
      break;
    case 'K': {
      const int mode = std::max(parameters[0], 0);
      // The end is exclusive: mode 0 clears from the cursor on, mode 1 up to and including the
      // cursor, mode 2 the whole row.
      erase(row_, mode == 0 ? column : 0, mode == 1 ? column + 1 : columns);
      break;
    }
    case 'J': {
      const int mode = std::max(parameters[0], 0);
      for (int row = 0; row < rows; ++row) {
        const bool whole =
            mode == 2 || mode == 3 || (mode == 0 && row > row_) || (mode == 1 && row < row_);
        if (whole) erase(row, 0, columns);
      }
      if (mode == 0) erase(row_, column, columns);
      if (mode == 1) erase(row_, 0, column + 1);
      break;
    }
    case 'm':
      setRendition(parameters);
      break;
    default:
      break;
  }
  return at;
}

void ScreenModel::erase(int row, int fromColumn, int toColumn) {
  for (int column = std::max(fromColumn, 0); column < std::min(toColumn, columns); ++column) {
    rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = ' ';
    colors_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = 7;
  }
}

void ScreenModel::setRendition(const std::vector<int>& parameters) {
  for (int value : parameters) {
    // A parameter left out arrives as -1 and resets like 0, so a bare "m" resets too.
    if (value <= 0) {
      foreground_ = 7;
      bold_ = false;
    } else if (value == 1) {
      bold_ = true;
    } else if (value == 22) {
      bold_ = false;
    } else if (value >= 30 && value <= 37) {
      foreground_ = value - 30;
    } else if (value == 39) {
      foreground_ = 7;
    } else if (value >= 90 && value <= 97) {
      foreground_ = value - 90 + 8;
    }
  }
}

void ScreenModel::put(char character) {
  if (column_ >= columns) {  // the wrap a character at the last column left pending
    column_ = 0;
    row_ = std::min(row_ + 1, rows - 1);
  }
  const auto row = static_cast<std::size_t>(row_);
  const auto column = static_cast<std::size_t>(column_);
  rows_[row][column] = character;
  // Boldness is added as the cell is written, so "1;31" and "31;1" both store 1 + 8 = 9.
  colors_[row][column] = foreground_ < 8 && bold_ ? foreground_ + 8 : foreground_;
  ++column_;
}

void ScreenModel::moveTo(int row, int column) {
  // The clamp also ends a pending wrap, as column_ is below columns afterwards.
  row_ = std::clamp(row, 0, rows - 1);
  column_ = std::clamp(column, 0, columns - 1);
}

}  // namespace rt::bench
