#include "escape_sequences.h"

#include <array>

namespace rt::esc {

namespace {

constexpr std::string_view controlSequenceIntroducer = "\x1b[";

static_assert(
    cursorStyleQuery.starts_with(deviceControlString) &&
    cursorStyleQuery.substr(deviceControlString.size()).starts_with(cursorStyleQueryText) &&
    cursorStyleQuery.ends_with(stringTerminator) &&
    cursorStyleQuery.size() ==
        deviceControlString.size() + cursorStyleQueryText.size() + stringTerminator.size());

}  // namespace

std::string cursorPosition(int row, int column) {
  std::string sequence(controlSequenceIntroducer);
  sequence += std::to_string(row);
  sequence += ';';
  sequence += std::to_string(column);
  sequence += 'H';
  return sequence;
}

std::string graphicRendition(std::span<const int> parameters) {
  std::string sequence(controlSequenceIntroducer);
  bool first = true;
  for (int parameter : parameters) {
    if (!first) sequence += ';';
    sequence += std::to_string(parameter);
    first = false;
  }
  sequence += 'm';
  return sequence;
}

std::string graphicRendition(std::initializer_list<int> parameters) {
  return graphicRendition(std::span<const int>(parameters.begin(), parameters.size()));
}

std::string consoleColor(int color, bool reverse) {
  // PC colour order is blue-green-red; the terminal's is red-green-blue.
  static constexpr int ansiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const int base = color & 15;
  const int ansi = ansiOrder[base & 7];
  std::array<int, 5> parameters = {resetRendition, base < 8 ? 30 + ansi : 90 + ansi,
                                   blackBackground};
  std::size_t count = 3;
  if (color >= 16) parameters[count++] = blink;
  if (reverse) parameters[count++] = reverseVideo;
  return graphicRendition(std::span<const int>(parameters.data(), count));
}

std::string cursorStyle(int style) {
  return std::string(controlSequenceIntroducer) + std::to_string(style) + " q";
}

std::string eraseCharacters(int count) {
  return std::string(controlSequenceIntroducer) + std::to_string(count) + 'X';
}

}  // namespace rt::esc
