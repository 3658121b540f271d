// What the painter's bytes make a real terminal emulator show.
#include "screen_painter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "host/emulator.h"
#include "host/shown_picture.h"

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

// The cursor's place, shape and visibility, each sent only when it changes.
TEST(ScreenPainter, ShowsAndHidesTheCursorInItsShape) {
  struct Step {
    CursorState cursor;
    std::string bytes;
  };
  const Step steps[] = {
      {{false}, "\x1b[?25l\x1b[0;40m\x1b[2J"},
      {{true, CursorShape::Underline, 5, 62}, "\x1b[5;62H\x1b[3 q\x1b[?25h"},
      // One blank written over is shorter than a move.
      {{true, CursorShape::HalfBlock, 5, 63}, " \x1b[1 q"},
      {{true, CursorShape::HalfBlock, 5, 63}, ""},
      {{false, CursorShape::HalfBlock, 5, 63}, "\x1b[?25l"},
      {{true, CursorShape::HalfBlock, 5, 63}, "\x1b[?25h"},
      {{true, CursorShape::Underline, 1, 1}, "\x1b[H\x1b[3 q"},
  };
  const CellGrid cells;
  ScreenPainter painter;
  Emulator emulator;
  for (const Step& step : steps) {
    std::string bytes;
    painter.paint(cells, step.cursor, bytes);
    EXPECT_EQ(bytes, step.bytes);
    emulator.feed(bytes);
    EXPECT_EQ(test::pictureDifferences(emulator, cells, step.cursor), "");
  }
}

// A blank shows only the background: whatever its colour, it looks the same, and a picture that
// looks the same sends nothing, as the clear of the screen in the menu's red after its blanks in
// light grey.
TEST(ScreenPainter, APictureThatLooksTheSameSendsNothing) {
  CellGrid grey;
  grey.at(3, 3) = Cell{'x', 7};
  CellGrid red = grey;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      if (row != 3 || column != 3) red.at(row, column) = Cell{' ', 4};
    }
  }
  const CursorState cursor{true, CursorShape::Underline, 5, 62};
  ScreenPainter painter;
  std::string bytes;
  painter.paint(grey, cursor, bytes);
  bytes.clear();
  painter.paint(grey, cursor, bytes);
  EXPECT_EQ(bytes, "");
  painter.paint(red, cursor, bytes);
  EXPECT_EQ(bytes, "");
}

// Every cell a letter, in a blinking colour.
CellGrid blinkingText() {
  CellGrid text;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      text.at(row, column) = Cell{static_cast<std::uint8_t>('a' + column % 26), 20};
    }
  }
  return text;
}

// Row 7 from column 11 in red blanks, row 8 from column 5 in grey ones.
CellGrid withTwoRowsEndingBlank(CellGrid cells) {
  for (int column = 11; column <= 80; ++column) cells.at(7, column) = Cell{' ', 4};
  for (int column = 5; column <= 80; ++column) cells.at(8, column) = Cell{};
  return cells;
}

// Where a row's rest or the whole screen turns blank, it is erased; the erased cells have the
// black background and neither blink nor reverse video, whatever the pen was before.
TEST(ScreenPainter, WhatTurnsBlankIsErasedOnBlack) {
  const CellGrid text = blinkingText();
  // Two rows' rest blank; row 9 keeps three blinking blanks, which show on a console that takes
  // blink as a bright background.
  CellGrid shortened = withTwoRowsEndingBlank(text);
  for (int column = 1; column <= 80; ++column) shortened.at(9, column) = Cell{' ', 7};
  for (int column = 1; column <= 3; ++column) shortened.at(9, column) = Cell{' ', 20};
  const CellGrid blank;
  struct Step {
    std::string what;
    const CellGrid& cells;
    std::size_t mostBytes;
  };
  const Step steps[] = {
      {"all text", text, 3000},
      {"three rows' rest blank", shortened, 40},
      {"the whole screen blank", blank, 10},
  };
  for (const bool asciiOnly : {false, true}) {
    ScreenPainter painter;
    if (asciiOnly) painter.paintAsciiOnly();
    Emulator emulator;
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      std::string bytes;
      painter.paint(step.cells, CursorState{}, bytes);
      EXPECT_LE(bytes.size(), step.mostBytes);
      emulator.feed(bytes);
      EXPECT_EQ(test::pictureDifferences(emulator, step.cells, CursorState{}, asciiOnly), "");
    }
  }
}

// A terminal without back-colour erase fills what it erases with its own default background,
// white with a light theme: there, every cell that turns blank is written as a blank on black,
// and no erase goes out. Where erases keep the current background, the painter erases.
TEST(ScreenPainter, WithoutBackColourEraseBlanksAreWrittenOnBlack) {
  const CellGrid text = blinkingText();
  const CellGrid shortened = withTwoRowsEndingBlank(text);
  CellGrid menu;
  const std::string line = "Level 1 or Level 2 test or Level 3 test or H=Help or Q=Quit: ";
  for (std::size_t at = 0; at < line.size(); ++at)
    menu.at(5, static_cast<int>(at) + 1) = Cell{static_cast<std::uint8_t>(line[at]), 2};
  const CellGrid blank;
  const std::pair<const char*, const CellGrid*> pictures[] = {
      {"a blank screen first", &blank},     {"all text", &text},
      {"two rows' rest blank", &shortened}, {"the menu's one line", &menu},
      {"the whole screen blank", &blank},
  };
  for (const bool writesBlanks : {true, false}) {
    ScreenPainter painter;
    if (writesBlanks) painter.paintBlanksForErases();
    Emulator emulator(25, 80, Emulator::Erase::InDefaultBackground);
    std::string all;
    for (const auto& [what, cells] : pictures) {
      SCOPED_TRACE(what);
      std::string bytes;
      painter.paint(*cells, CursorState{}, bytes);
      emulator.feed(bytes);
      all += bytes;
      const std::string differences = test::pictureDifferences(emulator, *cells, CursorState{});
      if (writesBlanks) {
        EXPECT_EQ(differences, "");
      } else if (cells == &blank) {
        // The model of such a terminal is true to it: the erases leave their cells white.
        EXPECT_NE(differences, "");
      }
    }
    EXPECT_EQ(all.find("\x1b[2J") == std::string::npos && all.find("\x1b[K") == std::string::npos,
              writesBlanks);
  }
}

// Pictures made by random edits of the kinds the screens make (texts, blanks in any colour,
// the screen cleared in any colour, the cursor anywhere, now and then a terminal whose picture
// is lost), painted one after the other: the terminal shows each one exactly, black background
// included on a terminal whose erases leave its own default background.
TEST(ScreenPainter, RandomPicturesShowExactly) {
  const std::uint8_t characters[] = {'a', 'Z', '7', ' ', ' ', 0, 219, 219, 130, 196, 255, 1};
  struct Terminal {
    const char* what;
    bool asciiOnly;
    Emulator::Erase erase;
    unsigned seed;
    Emulator::Colors colors = Emulator::Colors::AsWritten;
  };
  const Terminal terminals[] = {
      {"with UTF-8", false, Emulator::Erase::InCurrentBackground, 5},
      {"without UTF-8", true, Emulator::Erase::InCurrentBackground, 19},
      {"with UTF-8, erasing in the default background", false, Emulator::Erase::InDefaultBackground,
       23},
      {"without UTF-8, erasing in the default background", true,
       Emulator::Erase::InDefaultBackground, 31},
      {"the Linux console's colours", false, Emulator::Erase::InCurrentBackground, 37,
       Emulator::Colors::LinuxConsole},
  };
  for (const Terminal& terminal : terminals) {
    SCOPED_TRACE(terminal.what);
    const bool asciiOnly = terminal.asciiOnly;
    std::mt19937 random(terminal.seed);
    const auto draw = [&](int count) {
      return std::uniform_int_distribution<int>(0, count - 1)(random);
    };
    ScreenPainter painter;
    if (asciiOnly) painter.paintAsciiOnly();
    if (terminal.erase == Emulator::Erase::InDefaultBackground) painter.paintBlanksForErases();
    Emulator emulator(25, 80, terminal.erase, terminal.colors);
    CellGrid cells;
    for (int picture = 0; picture < 500; ++picture) {
      for (int edits = 1 + draw(4); edits > 0; --edits) {
        const auto color = static_cast<std::uint8_t>(draw(32));
        if (draw(12) == 0) {
          for (int row = 1; row <= 25; ++row) {
            for (int column = 1; column <= 80; ++column) cells.at(row, column) = Cell{' ', color};
          }
          continue;
        }
        const int row = 1 + draw(25);
        const int length = 1 + draw(draw(2) == 0 ? 6 : 80);
        const bool blanks = draw(3) == 0;
        for (int column = 1 + draw(80), left = length; column <= 80 && left > 0; ++column, --left) {
          cells.at(row, column) = Cell{blanks ? std::uint8_t{' '} : characters[draw(12)], color};
        }
      }
      if (draw(40) == 0) {
        painter.forget();
        emulator.feed("\x1b[H\x1b[7;5mleft over");
      }
      const CursorState cursor{draw(2) == 0,
                               draw(2) == 0 ? CursorShape::Underline : CursorShape::HalfBlock,
                               1 + draw(25), 1 + draw(80)};
      std::string bytes;
      painter.paint(cells, cursor, bytes);
      emulator.feed(bytes);
      ASSERT_EQ(test::pictureDifferences(emulator, cells, cursor, asciiOnly), "")
          << "picture " << picture;
    }
  }
}

// A terminal that does not decode UTF-8 gets no byte from 0x80 up; what it shows stands for
// each character as nearly as ASCII can.
TEST(ScreenPainter, ATerminalWithoutUtf8GetsTheNearestAsciiForm) {
  struct Case {
    std::uint8_t character;
    char shown;
  };
  const Case cases[] = {
      {'A', 'A'}, {'~', '~'},                          // ASCII as it is
      {128, 'C'}, {130, 'e'}, {133, 'a'}, {142, 'A'},  // Ç é à Ä
      {144, 'E'}, {152, 'y'}, {164, 'n'}, {165, 'N'},  // É ÿ ñ Ñ
      {196, '-'}, {205, '-'}, {179, '|'}, {186, '|'},  // ─ ═ │ ║
      {197, '+'}, {201, '+'}, {218, '+'}, {185, '+'},  // ┼ ╔ ┌ ╣
      {255, ' '},                                      // no-break space
      {1, '?'},   {127, '?'}, {176, '?'}, {225, '?'},  // ☺ ⌂ ░ ß
      {220, '?'}, {156, '?'}, {171, '?'}, {254, '?'},  // ▄ £ ½ ■
  };
  CellGrid cells;
  int column = 1;
  for (const Case& c : cases) cells.at(4, column++) = Cell{c.character, 7};
  ScreenPainter painter;
  painter.paintAsciiOnly();
  std::string bytes;
  painter.paint(cells, CursorState{true, CursorShape::Underline, 4, 1}, bytes);
  for (unsigned char byte : bytes) ASSERT_LT(byte, 0x80u) << bytes;
  Emulator emulator;
  emulator.feed(bytes);
  column = 1;
  for (const Case& c : cases) {
    EXPECT_EQ(emulator.rowText(4)[static_cast<std::size_t>(column - 1)], c.shown)
        << "character " << int{c.character};
    EXPECT_EQ(emulator.cell(4, column).attrs.reverse, 0u) << "character " << int{c.character};
    ++column;
  }
}

// The square: a blank in reverse video has the colour where the block had it, and the cells
// beside it are drawn as before.
TEST(ScreenPainter, ATerminalWithoutUtf8ShowsTheFullBlockAsAReverseBlank) {
  CellGrid cells;
  cells.at(10, 39) = Cell{'x', 4};
  cells.at(10, 40) = Cell{219, 4};
  cells.at(10, 41) = Cell{219, 4};
  cells.at(10, 42) = Cell{'y', 4};
  cells.at(11, 40) = Cell{219, 18};  // blinking green
  ScreenPainter painter;
  std::string bytes;
  painter.paint(CellGrid{}, CursorState{}, bytes);
  painter.paintAsciiOnly();  // as after the probe: everything again, without UTF-8
  bytes.clear();
  painter.paint(cells, CursorState{}, bytes);
  for (unsigned char byte : bytes) ASSERT_LT(byte, 0x80u) << bytes;
  Emulator emulator;
  emulator.feed(std::string(10, '#'));  // leftovers that the repaint must clear
  emulator.feed(bytes);
  EXPECT_EQ(emulator.rowText(1), std::string(80, ' '));
  EXPECT_EQ(emulator.rowText(10).substr(38, 4), "x  y");
  for (int column = 39; column <= 42; ++column) {
    const VTermScreenCell cell = emulator.cell(10, column);
    const bool block = column == 40 || column == 41;
    EXPECT_EQ(cell.attrs.reverse, block ? 1u : 0u) << column;
    EXPECT_EQ(cell.fg.indexed.idx, 1) << column;  // red
    EXPECT_EQ(cell.bg.indexed.idx, 0) << column;
  }
  const VTermScreenCell blinking = emulator.cell(11, 40);
  EXPECT_EQ(blinking.attrs.reverse, 1u);
  EXPECT_EQ(blinking.attrs.blink, 1u);
  EXPECT_EQ(blinking.fg.indexed.idx, 2);
}

}  // namespace
}  // namespace rt
