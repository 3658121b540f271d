#include "screen_painter.h"

#include <cstring>

#include "ascii_fallback.h"
#include "cp437.h"
#include "escape_sequences.h"

namespace rt {

namespace {

constexpr std::uint8_t fullBlock = 219;
constexpr std::uint8_t noBreakSpace = 255;
constexpr int firstBlinkingColor = 16;
// A gap of unchanged cells up to this long may be written over instead of moved across: a move
// takes three bytes at least, a cell one at least.
constexpr int maxWrittenGap = 4;

static_assert(sizeof(Cell) == 2, "rows are compared as bytes");

const CellGrid blankScreen{};
// What a terminal that does not erase in the current background shows before the first picture,
// as far as the painter knows: cells like none of the grid's (no cell has this colour), so that
// every one is written.
const CellGrid unknownScreen = [] {
  CellGrid cells;
  for (int row = 1; row <= screenRows; ++row) {
    for (int column = 1; column <= screenColumns; ++column) cells.at(row, column) = Cell{'?', 255};
  }
  return cells;
}();

bool blinks(const Cell& cell) { return cell.color >= firstBlinkingColor; }

}  // namespace

void ScreenPainter::paintAsciiOnly() {
  asciiOnly_ = true;
  known_ = false;
}

void ScreenPainter::paintBlanksForErases() {
  erases_ = false;
  known_ = false;
}

void ScreenPainter::forget() {
  known_ = false;
  terminal_ = TerminalState{};
}

void ScreenPainter::noteCursorHiddenIn(int color) {
  terminal_.cursorShown = false;
  terminal_.pen = Pen{color & 15, color >= firstBlinkingColor, false};
}

void ScreenPainter::keepUnpainted(const CellGrid& cells, const CursorState& cursor) {
  picture_ = cells;
  pictureCursor_ = cursor;
  forget();
}

void ScreenPainter::paint(const CellGrid& cells, const CursorState& cursor, std::string& out) {
  if (!known_) {
    // The cursor stays out of sight while everything is drawn.
    if (terminal_.cursorShown != false) out += esc::hideCursor;
    terminal_.cursorShown = false;
    eraseAndPaint(cells, out);
  } else {
    const std::size_t start = out.size();
    const TerminalState before = terminal_;
    // Cells turned blank: erasing the whole screen and painting what is left may be shorter,
    // and is tried only where it can be.
    if (paintChanges(picture_, cells, out) && wholeRepaintAtLeast(cells) < out.size() - start) {
      const Attempt whole =
          attempt(before, [&](std::string& bytes) { eraseAndPaint(cells, bytes); });
      if (whole.bytes.size() < out.size() - start) {
        out.resize(start);
        out += whole.bytes;
        terminal_ = whole.after;
      }
    }
  }
  paintCursor(cells, cursor, out);
  picture_ = cells;
  pictureCursor_ = cursor;
  known_ = true;
}

// No more bytes than eraseAndPaint() takes: the erase, and a byte for every cell that shows
// more than an erased one.
std::size_t ScreenPainter::wholeRepaintAtLeast(const CellGrid& cells) const {
  if (!erases_) return screenRows * screenColumns;
  std::size_t bytes = esc::clearScreen.size();
  const Cell erased{};
  const Cell* cell = &cells.at(1, 1);
  for (int at = 0; at < screenRows * screenColumns; ++at) {
    if (!looksAlike(erased, cell[at])) ++bytes;
  }
  return bytes;
}

void ScreenPainter::eraseAndPaint(const CellGrid& cells, std::string& out) {
  // Erased cells take the pen's background: black, and neither blinking nor reversed. Where the
  // terminal erases in a background of its own, every cell is written instead.
  changePen(terminal_.pen, PenNeed{}, out);
  if (!erases_) {
    paintChanges(unknownScreen, cells, out);
    return;
  }
  out += esc::clearScreen;
  paintChanges(blankScreen, cells, out);
}

// Paints the cells of `to` that look different from `from`, which the terminal shows. Returns
// whether any of them turned blank.
bool ScreenPainter::paintChanges(const CellGrid& from, const CellGrid& to, std::string& out) {
  bool blanked = false;
  for (int row = 1; row <= screenRows; ++row) {
    const Cell* shown = &from.at(row, 1);
    const Cell* wanted = &to.at(row, 1);
    if (std::memcmp(shown, wanted, screenColumns * sizeof(Cell)) == 0) continue;
    if (paintRow(shown, wanted, row, out)) blanked = true;
  }
  return blanked;
}

bool ScreenPainter::paintRow(const Cell* from, const Cell* to, int row, std::string& out) {
  // From `blankFrom` on, the new row is blank to its end, and steady: erasing the rest of the row
  // does it, on a terminal that erases in the current background.
  int blankFrom = screenColumns + 1;
  while (erases_ && blankFrom > 1 && isBlank(to[blankFrom - 2]) && !blinks(to[blankFrom - 2]))
    --blankFrom;
  bool blanked = false;
  for (int column = 1; column < blankFrom; ++column) {
    const Cell& cell = to[column - 1];
    if (looksAlike(from[column - 1], cell)) continue;
    if (isBlank(cell)) blanked = true;
    moveTo(to, row, column, out);
    writeCell(cell, row, column, out);
  }
  int firstErased = blankFrom;
  while (firstErased <= screenColumns && looksAlike(from[firstErased - 1], to[firstErased - 1]))
    ++firstErased;
  if (firstErased > screenColumns) return blanked;
  eraseRowFrom(from, to, row, blankFrom, firstErased, out);
  return true;
}

// The cells that changed from `firstErased` on turned blank, and all of the row from `blankFrom`
// on is blank: erase the rest of the row from a column between the two, or write the blanks,
// whichever is shorter.
void ScreenPainter::eraseRowFrom(const Cell* from, const Cell* to, int row, int blankFrom,
                                 int firstErased, std::string& out) {
  const auto eraseFrom = [&](int column) {
    return attempt(terminal_, [&](std::string& bytes) {
      const WritePosition at = terminal_.position;
      const bool inReach = at.row == row && at.column >= blankFrom && at.column <= firstErased;
      if (!inReach) moveTo(to, row, column, bytes);
      changePen(terminal_.pen, PenNeed{}, bytes);
      bytes += esc::eraseToEndOfRow;
    });
  };
  Attempt best = eraseFrom(firstErased);
  if (blankFrom < firstErased) {
    Attempt early = eraseFrom(blankFrom);
    if (early.bytes.size() < best.bytes.size()) best = std::move(early);
  }
  // Each blank written takes a byte at least: only a few of them can be shorter.
  std::size_t changed = 0;
  for (int column = firstErased; column <= screenColumns; ++column) {
    if (!looksAlike(from[column - 1], to[column - 1])) ++changed;
  }
  if (changed <= best.bytes.size()) {
    Attempt blanks = attempt(terminal_, [&](std::string& bytes) {
      for (int column = firstErased; column <= screenColumns; ++column) {
        if (looksAlike(from[column - 1], to[column - 1])) continue;
        moveTo(to, row, column, bytes);
        writeCell(to[column - 1], row, column, bytes);
      }
    });
    if (blanks.bytes.size() <= best.bytes.size()) best = std::move(blanks);
  }
  out += best.bytes;
  terminal_ = best.after;
}

// Moves to (row, column), or writes the few unchanged cells before it where that is shorter.
void ScreenPainter::moveTo(const Cell* to, int row, int column, std::string& out) {
  const WritePosition at = terminal_.position;
  if (at.row == row && at.column == column) return;
  std::string move;
  appendMove(at, row, column, move);
  if (at.row == row && at.column < column && column - at.column <= maxWrittenGap) {
    const Attempt written = attempt(terminal_, [&](std::string& bytes) {
      for (int gap = at.column; gap < column; ++gap) writeCell(to[gap - 1], row, gap, bytes);
    });
    if (written.bytes.size() < move.size()) {
      out += written.bytes;
      terminal_ = written.after;
      return;
    }
  }
  out += move;
  terminal_.position = WritePosition{row, column};
}

void ScreenPainter::writeCell(const Cell& cell, int row, int column, std::string& out) {
  const bool reverseBlank = asciiOnly_ && cell.character == fullBlock;
  PenNeed need{std::nullopt, blinks(cell), reverseBlank};
  if (!isBlank(cell)) need.foreground = cell.color & 15;
  changePen(terminal_.pen, need, out);
  const char32_t glyph = cp437ToUnicode(cell.character);
  if (reverseBlank) {
    out += ' ';
  } else if (asciiOnly_) {
    out += nearestAscii(glyph);
  } else {
    appendUtf8(out, glyph);
  }
  // After the last column a terminal may wait to wrap or not: the next write moves there first.
  terminal_.position = column < screenColumns ? WritePosition{row, column + 1} : WritePosition{};
}

void ScreenPainter::paintCursor(const CellGrid& cells, const CursorState& cursor,
                                std::string& out) {
  if (!cursor.visible) {
    if (terminal_.cursorShown != false) out += esc::hideCursor;
    terminal_.cursorShown = false;
    return;
  }
  moveTo(&cells.at(cursor.row, 1), cursor.row, cursor.column, out);
  if (terminal_.cursorShape != cursor.shape) {
    // Blinking underline for overwrite, blinking block (the nearest to a half block) for insert.
    out += esc::cursorStyle(cursor.shape == CursorShape::Underline ? esc::blinkingUnderlineCursor
                                                                   : esc::blinkingBlockCursor);
    terminal_.cursorShape = cursor.shape;
  }
  if (terminal_.cursorShown != true) out += esc::showCursor;
  terminal_.cursorShown = true;
}

// A cell that shows nothing but the background, whatever its foreground.
bool ScreenPainter::isBlank(const Cell& cell) const {
  return cell.character == ' ' || cell.character == 0 ||
         (asciiOnly_ && cell.character == noBreakSpace);
}

// Two cells look alike when they are the same or both blank; blinking still counts on a blank,
// since some consoles show blink as a bright background.
bool ScreenPainter::looksAlike(const Cell& shown, const Cell& wanted) const {
  return shown == wanted || (isBlank(shown) && isBlank(wanted) && blinks(shown) == blinks(wanted));
}

}  // namespace rt
