// What the Windows console host writes into its screen buffer: cells, colours, the size request.
#include "console_cells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rt {
namespace {

// Colours 0 to 15 keep their number. Adding 16 means blinking, which is left out of the
// attributes: 20 is blinking red and gives 4, 31 gives 15.
TEST(ConsoleCells, ThePcPaletteIsTheConsolesOwnOnBlackAndBlinkShowsSteady) {
  struct Case {
    std::uint8_t color;
    std::uint16_t attributes;
  };
  // Blue 1, green 2, cyan 3, red 4, brown 6, light grey 7, dark grey 8, white 15.
  const Case cases[] = {{0, 0}, {1, 1},   {2, 2},  {3, 3},  {4, 4},  {6, 6},  {7, 7},
                        {8, 8}, {15, 15}, {17, 1}, {18, 2}, {20, 4}, {31, 15}};
  for (const Case& c : cases) {
    // The cast makes a failure print the number, as a std::uint8_t would be streamed as a
    // character.
    EXPECT_EQ(consoleAttributes(c.color), c.attributes) << "colour " << int{c.color};
  }
}

// Rows 2 to 3 are both included, so there are 2 x 80 = 160 cells, and column 1 of row 3 is cell
// 80.
TEST(ConsoleCells, GridRowsBecomeUnicodeCellsWithTheirAttributes) {
  CellGrid grid;
  grid.at(2, 1) = Cell{219, 20};  // the full block, blinking red
  grid.at(2, 2) = Cell{0x82, 2};  // e acute
  grid.at(2, 80) = Cell{'x', 15};
  grid.at(3, 1) = Cell{1, 7};  // a control code shows its glyph
  const std::vector<ConsoleCell> cells = gridCells(grid, 2, 3);
  ASSERT_EQ(cells.size(), 160u);
  EXPECT_EQ(cells[0], (ConsoleCell{u'\u2588', 4}));
  EXPECT_EQ(cells[1], (ConsoleCell{u'\u00E9', 2}));
  // Never set above: an untouched grid cell comes out as a blank in light grey.
  EXPECT_EQ(cells[2], (ConsoleCell{u' ', 7}));
  EXPECT_EQ(cells[79], (ConsoleCell{u'x', 15}));
  EXPECT_EQ(cells[80], (ConsoleCell{u'\u263A', 7}));
}

// The window's rows as text.
std::vector<std::string> windowRows(const std::vector<ConsoleCell>& cells, TerminalSize size) {
  // Each character is cut down to one byte, which is enough as the request is plain ASCII.
  std::vector<std::string> rows;
  for (int row = 0; row < size.rows; ++row) {
    std::string text;
    for (int column = 0; column < size.columns; ++column) {
      text +=
          static_cast<char>(cells[static_cast<std::size_t>(row * size.columns + column)].character);
    }
    rows.push_back(text);
  }
  return rows;
}

// An odd blank left over goes to the right: 15 characters in 20 columns get 2 before and 3 after.
// The text must not be longer than the width, or the count of blanks would turn negative and be
// cast to a huge size.
std::string centred(const std::string& text, int width) {
  std::string row(static_cast<std::size_t>((width - static_cast<int>(text.size())) / 2), ' ');
  row += text;
  row.resize(static_cast<std::size_t>(width), ' ');
  return row;
}

// TerminalSize takes rows first, while the message gives columns first. Two lines in 20 rows leave
// 18, so 9 blank rows stand above them.
TEST(ConsoleCells, ASmallWindowShowsTheRequestCentredOnBlank) {
  const TerminalSize size{20, 60};
  const std::vector<ConsoleCell> cells = sizeRequestCells(size);
  ASSERT_EQ(cells.size(), 1200u);
  std::vector<std::string> expected(20, std::string(60, ' '));
  expected[9] = centred("Please enlarge the terminal to at least 80x25.", 60);
  expected[10] = centred("It is now 60x20.", 60);
  EXPECT_EQ(windowRows(cells, size), expected);
  for (const ConsoleCell& cell : cells) ASSERT_EQ(cell.attributes, 7);
}

// "terminal to at least" is exactly 20 characters and must still fit on one row. The four wrapped
// lines leave one blank row above and one below.
TEST(ConsoleCells, ANarrowWindowShowsTheRequestWrapped) {
  const TerminalSize size{6, 20};
  const std::vector<std::string> rows = windowRows(sizeRequestCells(size), size);
  const std::vector<std::string> expected = {
      std::string(20, ' '),  centred("Please enlarge the", 20), "terminal to at least",
      centred("80x25.", 20), centred("It is now 20x6.", 20),    std::string(20, ' '),
  };
  EXPECT_EQ(rows, expected);
}

// The underline has no fixed height here. It only has to stay lower than the half block, so that
// the two shapes can be told apart.
TEST(ConsoleCells, TheCursorIsAnUnderlineOrAHalfBlock) {
  EXPECT_LT(cursorHeightPercent(CursorShape::Underline), 50);
  EXPECT_EQ(cursorHeightPercent(CursorShape::HalfBlock), 50);
}

}  // namespace
}  // namespace rt
