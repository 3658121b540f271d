// What a terminal too small for the grid shows.
#include "size_request_bytes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "host/emulator.h"

namespace rt {
namespace {

TEST(SizeRequest, OnlyATerminalOfAtLeast80x25HoldsTheGrid) {
  struct Case {
    TerminalSize size;
    bool holds;
  };
  const Case cases[] = {
      {{25, 80}, true},  {{60, 200}, true}, {{24, 80}, false},
      {{25, 79}, false}, {{20, 60}, false}, {{0, 0}, true},  // unknown: drawn as it is
  };
  for (const Case& c : cases) {
    EXPECT_EQ(holdsTheGrid(c.size), c.holds) << c.size.rows << "x" << c.size.columns;
  }
}

std::string at(int column, const std::string& text, int width) {
  std::string row(static_cast<std::size_t>(column - 1), ' ');
  row += text;
  row.resize(static_cast<std::size_t>(width), ' ');
  return row;
}

TEST(SizeRequest, ShowsTheRequestCentredWithTheSizeNowOnACleanScreen) {
  struct Case {
    TerminalSize size;
    std::map<int, std::string> rows;  // every other row is blank
  };
  const Case cases[] = {
      {{20, 60},
       {{10, at(8, "Please enlarge the terminal to at least 80x25.", 60)},
        {11, at(23, "It is now 60x20.", 60)}}},
      {{24, 80},
       {{12, at(18, "Please enlarge the terminal to at least 80x25.", 80)},
        {13, at(33, "It is now 80x24.", 80)}}},
      {{10, 30},
       {{4, at(1, "Please enlarge the terminal to", 30)},
        {5, at(8, "at least 80x25.", 30)},
        {6, at(8, "It is now 30x10.", 30)}}},
      // Too few rows for all of it: the top of the request.
      {{3, 12},
       {{1, at(4, "Please", 12)}, {2, at(1, "enlarge the", 12)}, {3, at(1, "terminal to", 12)}}},
  };
  // Every cell on black, also on a terminal whose erases leave its own default background (white
  // with a light theme), which has the blanks written.
  for (const bool erases : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(erases ? "erasing in the current background" : "writing blanks");
      test::Emulator emulator(c.size.rows, c.size.columns,
                              erases ? test::Emulator::Erase::InCurrentBackground
                                     : test::Emulator::Erase::InDefaultBackground);
      emulator.feed("leftover text everywhere\x1b[5;3Hmore");
      emulator.feed(sizeRequest(c.size, erases));
      for (int row = 1; row <= c.size.rows; ++row) {
        const auto expected = c.rows.find(row);
        EXPECT_EQ(emulator.rowText(row),
                  expected == c.rows.end()
                      ? std::string(static_cast<std::size_t>(c.size.columns), ' ')
                      : expected->second)
            << c.size.rows << "x" << c.size.columns << " row " << row;
        for (int column = 1; column <= c.size.columns; ++column) {
          const VTermScreenCell cell = emulator.cell(row, column);
          ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&cell.bg) && cell.bg.indexed.idx == 0)
              << c.size.rows << "x" << c.size.columns << " row " << row << " column " << column;
        }
      }
    }
  }
}

TEST(SizeRequest, HidesTheCursor) { EXPECT_TRUE(sizeRequest({20, 60}).starts_with("\x1b[?25l")); }

}  // namespace
}  // namespace rt
