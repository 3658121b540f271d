// What the painter's bytes make a real terminal emulator show.
#include "screen_painter.h"

#include <gtest/gtest.h>

#include <string>

#include "host/emulator.h"

namespace rt {
namespace {

using test::Emulator;

TEST(ScreenPainter, EveryColourLandsOnTheTerminalsPalette) {
  // PC colour n in column n + 1: black, blue, green, cyan, red, magenta, brown, light grey,
  // then the bright ones, then the same blinking.
  const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  CellGrid cells;
  for (int color = 0; color < 32; ++color)
    cells.at(3, color + 1) = Cell{219, static_cast<std::uint8_t>(color)};
  ScreenPainter painter;
  std::string bytes;
  painter.paint(cells, CursorState{}, bytes);
  Emulator emulator;
  emulator.feed(bytes);
  for (int color = 0; color < 32; ++color) {
    const VTermScreenCell cell = emulator.cell(3, color + 1);
    ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&cell.fg)) << color;
    EXPECT_EQ(cell.fg.indexed.idx, ansi[color & 15]) << color;
    ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&cell.bg)) << color;
    EXPECT_EQ(cell.bg.indexed.idx, 0) << color;
    EXPECT_EQ(cell.attrs.blink, color >= 16 ? 1u : 0u) << color;
    EXPECT_EQ(cell.chars[0], 0x2588u) << color;
  }
}

TEST(ScreenPainter, SendsOnlyWhatChangedAndTheResultMatchesAFullPaint) {
  CellGrid first;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      first.at(row, column) = Cell{static_cast<std::uint8_t>('a' + (row + column) % 26), 7};
    }
  }
  ScreenPainter painter;
  std::string bytes;
  painter.paint(first, CursorState{}, bytes);
  Emulator emulator;
  emulator.feed(bytes);

  CellGrid second = first;
  second.at(12, 40) = Cell{219, 4};
  second.at(12, 41) = Cell{219, 4};
  second.at(25, 80) = Cell{'Z', 18};
  bytes.clear();
  painter.paint(second, CursorState{}, bytes);
  EXPECT_LT(bytes.size(), 64u);
  emulator.feed(bytes);
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const char32_t expected =
          second.at(row, column).character == 219 ? U'\u2588' : second.at(row, column).character;
      ASSERT_EQ(emulator.cell(row, column).chars[0], static_cast<uint32_t>(expected))
          << row << "," << column;
    }
  }
  EXPECT_EQ(emulator.cell(12, 40).fg.indexed.idx, 1);
  EXPECT_EQ(emulator.cell(25, 80).attrs.blink, 1u);
}

TEST(ScreenPainter, ShowsAndHidesTheCursorInItsShape) {
  CellGrid cells;
  ScreenPainter painter;
  std::string bytes;
  painter.paint(cells, CursorState{}, bytes);
  EXPECT_NE(bytes.find("\x1b[?25l"), std::string::npos);
  bytes.clear();
  painter.paint(cells, CursorState{true, CursorShape::Underline, 5, 62}, bytes);
  EXPECT_EQ(bytes, "\x1b[5;62H\x1b[3 q\x1b[?25h");
  bytes.clear();
  painter.paint(cells, CursorState{true, CursorShape::HalfBlock, 5, 63}, bytes);
  EXPECT_EQ(bytes, "\x1b[5;63H\x1b[1 q");
  bytes.clear();
  painter.paint(cells, CursorState{false, CursorShape::HalfBlock, 5, 63}, bytes);
  EXPECT_EQ(bytes, "\x1b[?25l");
}

}  // namespace
}  // namespace rt
