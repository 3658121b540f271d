/*
 * Builds the escape sequences that carry numbers: cursor moves, colours, cursor style and erasing.
 * Moves share withCount, which leaves out a count of 1 to save bytes, and colours go through
 * appendGraphicRendition, which writes straight into the caller's string. The functions only build
 * bytes and send nothing, and they write the numbers as given, without a range check.
 */
#include "escape_sequences.h"

#include <array>

namespace rt::esc {

namespace {

constexpr std::string_view controlSequenceIntroducer = "\x1b[";

// The query is written out whole in the header, so this stops the build if it no longer matches
// the parts it is made of.
static_assert(
    cursorStyleQuery.starts_with(deviceControlString) &&
    cursorStyleQuery.substr(deviceControlString.size()).starts_with(cursorStyleQueryText) &&
    cursorStyleQuery.ends_with(stringTerminator) &&
    cursorStyleQuery.size() ==
        deviceControlString.size() + cursorStyleQueryText.size() + stringTerminator.size());

// CSI n final, with n left out when it is 1.
std::string withCount(int count, char final) {
  std::string sequence(controlSequenceIntroducer);
  // One row down is CSI B and three are CSI 3 B. Zero is written out, not left out.
  if (count != 1) sequence += std::to_string(count);
  sequence += final;
  return sequence;
}

}  // namespace

std::string cursorPosition(int row, int column) {
  // The column may go when it is 1: row 5 gives CSI 5 H, and row 1 just CSI H.
  if (column == 1) return withCount(row, 'H');
  std::string sequence(controlSequenceIntroducer);
  sequence += std::to_string(row);
  sequence += ';';
  sequence += std::to_string(column);
  sequence += 'H';
  return sequence;
}

std::string cursorUp(int rows) { return withCount(rows, 'A'); }
std::string cursorDown(int rows) { return withCount(rows, 'B'); }
std::string cursorForward(int columns) { return withCount(columns, 'C'); }
std::string cursorBack(int columns) { return withCount(columns, 'D'); }
std::string cursorToColumn(int column) { return withCount(column, 'G'); }
std::string cursorToRow(int row) { return withCount(row, 'd'); }

std::string graphicRendition(std::span<const int> parameters) {
  std::string sequence;
  appendGraphicRendition(parameters, sequence);
  return sequence;
}

void appendGraphicRendition(std::span<const int> parameters, std::string& out) {
  // Appends without clearing out. An empty list gives CSI m, which a terminal takes as a reset.
  out += controlSequenceIntroducer;
  for (std::size_t at = 0; at < parameters.size(); ++at) {
    if (at > 0) out += ';';
    const int parameter = parameters[at];
    if (parameter >= 0 && parameter < 100) {
      // The painter's parameters, written without a detour through a string.
      if (parameter >= 10) out += static_cast<char>('0' + parameter / 10);
      out += static_cast<char>('0' + parameter % 10);
    } else {
      out += std::to_string(parameter);
    }
  }
  out += 'm';
}

std::string graphicRendition(std::initializer_list<int> parameters) {
  // The span points into the list's own array, which lives until this call is over.
  return graphicRendition(std::span<const int>(parameters.begin(), parameters.size()));
}

int foregroundParameter(int color) {
  // PC colour order is blue-green-red; the terminal's is red-green-blue.
  static constexpr int ansiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  // Drops the blink bit, so 16 to 31 give the same foregrounds as 0 to 15. Colour 9 has ansi 4 and
  // is bright: 90 + 4 = 94.
  const int base = color & 15;
  const int ansi = ansiOrder[base & 7];
  return base < 8 ? 30 + ansi : 90 + ansi;
}

std::string consoleColor(int color, bool reverse) {
  // The reset must come first, as it would undo whatever stood before it. The array has room for
  // the three fixed parameters and the two optional ones.
  std::array<int, 5> parameters = {resetRendition, foregroundParameter(color), blackBackground};
  std::size_t count = 3;
  // Colour 20 gives 0;31;40;5: red on black, blinking.
  if (color >= 16) parameters[count++] = blink;
  if (reverse) parameters[count++] = reverseVideo;
  return graphicRendition(std::span<const int>(parameters.data(), count));
}

std::string cursorStyle(int style) {
  // The blank before q is part of the sequence, and style 0 is written as a digit.
  return std::string(controlSequenceIntroducer) + std::to_string(style) + " q";
}

std::string eraseCharacters(int count) {
  // Unlike the moves, this writes a count of 1 as well.
  return std::string(controlSequenceIntroducer) + std::to_string(count) + 'X';
}

}  // namespace rt::esc
