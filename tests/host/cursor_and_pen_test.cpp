// The fewest bytes for a cursor move and for a change of attributes: what they are, and where
// a real terminal emulator then stands and writes.
#include <gtest/gtest.h>

#include <string>

#include "cursor_moves.h"
#include "escape_sequences.h"
#include "host/emulator.h"
#include "terminal_pen.h"

namespace rt {
namespace {

using test::Emulator;

TEST(CursorMoves, TheShortestWayToEachPlace) {
  struct Case {
    WritePosition from;
    int row;
    int column;
    std::string bytes;
  };
  const Case cases[] = {
      {{5, 62}, 5, 62, ""},              // already there
      {{5, 62}, 5, 63, "\x1b[C"},        // one right
      {{5, 62}, 5, 70, "\x1b[8C"},       // further right
      {{5, 62}, 5, 61, "\b"},            // one left
      {{5, 62}, 5, 59, "\b\b\b"},        // three left
      {{5, 62}, 5, 58, "\x1b[4D"},       // four left
      {{5, 62}, 5, 50, "\x1b[50G"},      // further left
      {{5, 62}, 5, 1, "\r"},             // the start of the row
      {{5, 62}, 6, 1, "\r\n"},           // the start of the next row
      {{5, 62}, 7, 62, "\n\n"},          // straight down
      {{5, 62}, 15, 62, "\x1b[15d"},     // further down
      {{5, 62}, 4, 62, "\x1b[A"},        // one up
      {{1, 45}, 2, 34, "\x1b[34G\n"},    // to a column and down
      {{5, 63}, 19, 25, "\x1b[19;25H"},  // far in both directions
      {{5, 63}, 20, 1, "\x1b[20H"},      // far, to column 1
      {{5, 63}, 1, 1, "\x1b[H"},         // the top left
      {{}, 5, 62, "\x1b[5;62H"},         // from nowhere known
      {{}, 1, 1, "\x1b[H"},              // from nowhere known to the top left
      {{24, 10}, 25, 10, "\n"},          // onto the last row: no scroll
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from.row) + "," + std::to_string(c.from.column) + " to " +
                 std::to_string(c.row) + "," + std::to_string(c.column));
    std::string bytes;
    appendMove(c.from, c.row, c.column, bytes);
    EXPECT_EQ(bytes, c.bytes);
    Emulator emulator;
    emulator.feed("x\r\n");
    if (c.from.known()) emulator.feed(esc::cursorPosition(c.from.row, c.from.column));
    emulator.feed(bytes);
    EXPECT_EQ(emulator.cursor().row, c.row);
    EXPECT_EQ(emulator.cursor().col, c.column);
    EXPECT_EQ(emulator.rowText(1).substr(0, 2), "x ");  // nothing scrolled
  }
}

// Each change as a terminal shows it, and as the Linux console does, where a bright foreground is
// bold too and a colour of the first eight leaves the bold on.
TEST(TerminalPen, OnlyWhatDiffersInItsShortestForm) {
  const Pen red{4};
  const Pen blinkingRed{4, true};
  const Pen lightRed{12};
  // The terminal's pen before, as a full rendition.
  const std::string redBefore = "\x1b[0;31;40m";
  const std::string blinkingRedBefore = "\x1b[0;31;40;5m";
  const std::string lightRedBefore = "\x1b[0;91;40m";
  struct Case {
    std::string what;
    std::optional<Pen> from;
    std::string before;
    PenNeed need;
    std::string bytes;
    int palette;  // the foreground a character then has; -1: the terminal's default
    bool blink;
    bool reverse;
  };
  const Case cases[] = {
      {"unknown", std::nullopt, "\x1b[35m", {4}, "\x1b[0;31;40m", 1, false, false},
      {"unknown, for a blank", std::nullopt, "\x1b[35;5m", {}, "\x1b[0;40m", -1, false, false},
      {"the same", red, redBefore, {4}, "", 1, false, false},
      {"a blank on any colour", red, redBefore, {}, "", 1, false, false},
      {"another colour", red, redBefore, {2}, "\x1b[32m", 2, false, false},
      {"a bright one", red, redBefore, {12}, "\x1b[91m", 9, false, false},
      {"another bright one", lightRed, lightRedBefore, {10}, "\x1b[92m", 10, false, false},
      {"from a bright one", lightRed, lightRedBefore, {2}, "\x1b[22;32m", 2, false, false},
      {"from a bright one, blinking",
       lightRed,
       lightRedBefore,
       {4, true},
       "\x1b[22;31;5m",
       1,
       true,
       false},
      {"blinking", red, redBefore, {4, true}, "\x1b[5m", 1, true, false},
      {"steady in another colour",
       blinkingRed,
       blinkingRedBefore,
       {2},
       "\x1b[32;25m",
       2,
       false,
       false},
      {"a steady blank", blinkingRed, blinkingRedBefore, {}, "\x1b[25m", 1, false, false},
      {"reverse video", red, redBefore, {4, false, true}, "\x1b[7m", 1, false, true},
      {"neither blinking nor reversed, another colour",
       Pen{4, true, true},
       "\x1b[0;31;40;5;7m",
       {2},
       "\x1b[0;32;40m",
       2,
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<Pen> pen = c.from;
    std::string bytes;
    changePen(pen, c.need, bytes);
    EXPECT_EQ(bytes, c.bytes);
    // The pen is known afterwards, and a character written with it shows as it should.
    ASSERT_TRUE(pen.has_value());
    EXPECT_EQ(*pen, (Pen{c.palette == -1 ? Pen::defaultForeground : pen->foreground, c.blink,
                         c.reverse}));
    for (const Emulator::Colors colors :
         {Emulator::Colors::AsWritten, Emulator::Colors::LinuxConsole}) {
      SCOPED_TRACE(colors == Emulator::Colors::AsWritten ? "as written" : "the Linux console");
      Emulator emulator(25, 80, Emulator::Erase::InCurrentBackground, colors);
      emulator.feed(c.before + bytes + "x");
      const VTermScreenCell cell = emulator.cell(1, 1);
      if (c.palette >= 0) {
        ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&cell.fg));
        EXPECT_EQ(cell.fg.indexed.idx, c.palette);
      }
      ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&cell.bg));
      EXPECT_EQ(cell.bg.indexed.idx, 0);
      EXPECT_EQ(cell.attrs.blink, c.blink ? 1u : 0u);
      EXPECT_EQ(cell.attrs.reverse, c.reverse ? 1u : 0u);
    }
  }
}

}  // namespace
}  // namespace rt
