#include "cursor_moves.h"

#include "escape_sequences.h"

namespace rt {

namespace {

// Up to this many line feeds or backspaces are tried in place of a move by count.
constexpr int maxRepeated = 4;

void keepShorter(std::string& best, std::string candidate) {
  if (candidate.size() < best.size()) best = std::move(candidate);
}

std::string repeated(std::string_view control, int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += control;
  return bytes;
}

// The shortest way along a row from column `from` to `to`.
std::string acrossRow(int from, int to) {
  if (from == to) return {};
  std::string best = esc::cursorToColumn(to);
  if (to == 1) keepShorter(best, std::string(esc::carriageReturn));
  if (to > from) keepShorter(best, esc::cursorForward(to - from));
  if (to < from) {
    keepShorter(best, esc::cursorBack(from - to));
    if (from - to <= maxRepeated) keepShorter(best, repeated(esc::backspace, from - to));
  }
  return best;
}

// The shortest way from row `from` to `to` in the same column. Line feeds only go down, and
// never past the last row, so they never scroll.
std::string downOrUp(int from, int to) {
  if (from == to) return {};
  std::string best = esc::cursorToRow(to);
  if (to > from) {
    keepShorter(best, esc::cursorDown(to - from));
    if (to - from <= maxRepeated) keepShorter(best, repeated(esc::lineFeed, to - from));
  } else {
    keepShorter(best, esc::cursorUp(from - to));
  }
  return best;
}

}  // namespace

void appendMove(const WritePosition& from, int row, int column, std::string& out) {
  if (from.row == row && from.column == column) return;
  std::string best = esc::cursorPosition(row, column);
  if (from.known()) keepShorter(best, acrossRow(from.column, column) + downOrUp(from.row, row));
  out += best;
}

}  // namespace rt
