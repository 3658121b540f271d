// Turns the console's cells into the escape sequences that bring a terminal from the picture it
// shows to the new one, in about the fewest bytes: only the cells whose look changed, erasing
// where the rest of a row or the whole screen turns blank (on a terminal that erases in the
// current background), only the attributes that differ, short gaps written over and no move to
// where the cursor already stands; in one buffer.
#pragma once

#include <optional>
#include <string>

#include "cell_grid.h"
#include "cursor_moves.h"
#include "host.h"
#include "terminal_pen.h"

namespace rt {

class ScreenPainter {
 public:
  // Appends to `out` what makes the terminal show these cells and this cursor, and keeps them
  // as the picture. The picture itself may be passed, to paint it again after a forget.
  void paint(const CellGrid& cells, const CursorState& cursor, std::string& out);
  // Keeps the cells and cursor as the picture without painting them, and forgets what the
  // terminal shows, for a terminal that shows something else meanwhile (the size request):
  // everything is painted next.
  void keepUnpainted(const CellGrid& cells, const CursorState& cursor);
  // The terminal's picture is unknown (just entered, resized, resumed): paint everything next.
  void forget();
  // The host has just hidden the cursor and set the attributes to this console colour itself,
  // after a forget: the next paint need not say either again.
  void noteCursorHiddenIn(int color);
  // The picture last painted or kept.
  const CellGrid& picture() const { return picture_; }
  const CursorState& pictureCursor() const { return pictureCursor_; }
  // For a terminal that does not decode UTF-8: from now on no byte from 0x80 up goes out. The
  // full block becomes a blank in reverse video, which looks the same; other characters above
  // 127 their nearest ASCII form. Everything is painted again next.
  void paintAsciiOnly();
  // For a terminal that erases in its own default background, not the current one: from now on
  // every cell that turns blank is written as a blank on black, and no erase goes out.
  // Everything is painted again next.
  void paintBlanksForErases();
  // Whether the painter erases (the terminal erases in the current background), or writes blanks.
  bool erases() const { return erases_; }

 private:
  // What is known of the terminal besides its cells.
  struct TerminalState {
    std::optional<Pen> pen;
    WritePosition position;
    std::optional<bool> cursorShown;
    std::optional<CursorShape> cursorShape;
  };
  // Bytes tried against others, with what the terminal knows after them.
  struct Attempt {
    std::string bytes;
    TerminalState after;
  };

  // Runs `step` from `from` without changing what is known; the result may be taken afterwards.
  template <typename Step>
  Attempt attempt(const TerminalState& from, Step&& step) {
    const TerminalState kept = terminal_;
    terminal_ = from;
    Attempt result;
    step(result.bytes);
    result.after = terminal_;
    terminal_ = kept;
    return result;
  }

  bool paintChanges(const CellGrid& from, const CellGrid& to, std::string& out);
  bool paintRow(const Cell* from, const Cell* to, int row, std::string& out);
  void eraseRowFrom(const Cell* from, const Cell* to, int row, int blankFrom, int firstErased,
                    std::string& out);
  std::size_t wholeRepaintAtLeast(const CellGrid& cells) const;
  void eraseAndPaint(const CellGrid& cells, std::string& out);
  void moveTo(const Cell* to, int row, int column, std::string& out);
  void writeCell(const Cell& cell, int row, int column, std::string& out);
  void paintCursor(const CellGrid& cells, const CursorState& cursor, std::string& out);
  bool isBlank(const Cell& cell) const;
  bool looksAlike(const Cell& shown, const Cell& wanted) const;

  CellGrid picture_;
  CursorState pictureCursor_;
  bool known_ = false;  // the terminal shows the picture
  bool asciiOnly_ = false;
  bool erases_ = true;  // the terminal's erases leave the current background
  TerminalState terminal_;
};

}  // namespace rt
