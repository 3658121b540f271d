/*
 * Drives a fresh TextScreen in each test with cursor moves, writes and line ends, then compares
 * the cursor and whole 80-column rows of its cells with expected text. The tests build on one
 * piece of state: a write that fills column 80 leaves the cursor at column 81, and the next
 * operation decides what becomes of it. Scrolling, overwriting, clearing and rejected arguments
 * are checked the same way.
 */
#include "text_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "support/screen_text.h"

namespace rt {
namespace {

using test::rowColors;
using test::rowText;
using test::rowWith;

// Rows and columns count from 1. The defaulted comparison lets one EXPECT_EQ check both.
struct Cursor {
  int row;
  int column;
  bool operator==(const Cursor&) const = default;
};

Cursor cursorOf(const TextScreen& screen) { return {screen.cursorRow(), screen.cursorColumn()}; }

TEST(TextScreen, FullRowLineEndAdvancesOneRowOnly) {
  TextScreen screen;
  screen.moveCursor(5, 1);
  // The text fills row 5 and the line end alone moves on. Wrapping first and then ending the line
  // would land on row 7.
  screen.printLine(std::string(80, 'x'));
  EXPECT_EQ(cursorOf(screen), (Cursor{6, 1}));
  screen.writeItem("next");
  EXPECT_EQ(rowText(screen.cells(), 5), std::string(80, 'x'));
  EXPECT_EQ(rowText(screen.cells(), 6), rowWith(1, "next"));
}

TEST(TextScreen, TextEndingInColumn80LeavesCursorPastTheEnd) {
  TextScreen screen;
  screen.moveCursor(3, 70);
  // Eleven characters from column 70 end exactly in column 80, so the text fits and stays.
  screen.writeItem("elevenchars");
  EXPECT_EQ(cursorOf(screen), (Cursor{3, 81}));
  // The wrap left open by the full row happens only now, before the z is written.
  screen.writeItem("z");
  EXPECT_EQ(rowText(screen.cells(), 3), rowWith(70, "elevenchars"));
  EXPECT_EQ(rowText(screen.cells(), 4), rowWith(1, "z"));
  EXPECT_EQ(cursorOf(screen), (Cursor{4, 2}));
}

TEST(TextScreen, FitRuleMovesATextThatDoesNotFitAndKeepsTheOldCells) {
  TextScreen screen;
  screen.moveCursor(7, 60);
  screen.writeItem(std::string(21, 'o'));  // columns 60 to 80
  screen.moveCursor(7, 70);
  // Twenty characters from column 70 would reach column 89, so the whole text goes to row 8. The
  // o's in columns 70 to 80 must survive, which shows that no part was written before the move.
  screen.writeItem("twenty characters!!!");
  EXPECT_EQ(rowText(screen.cells(), 7), rowWith(60, std::string(21, 'o')));
  EXPECT_EQ(rowText(screen.cells(), 8), rowWith(1, "twenty characters!!!"));
  EXPECT_EQ(cursorOf(screen), (Cursor{8, 21}));
}

TEST(TextScreen, FitRuleNeverMovesATextThatStartsInColumn1) {
  TextScreen screen;
  screen.moveCursor(2, 1);
  screen.writeItem(std::string(80, '-'));
  screen.moveCursor(2, 1);
  screen.writeItem(std::string(100, '+'));  // longer than a row: wraps instead
  EXPECT_EQ(rowText(screen.cells(), 2), std::string(80, '+'));
  EXPECT_EQ(rowText(screen.cells(), 3), rowWith(1, std::string(20, '+')));
}

TEST(TextScreen, EmptyTextsChangeNothingButPrintLineEndsTheLine) {
  TextScreen screen;
  screen.moveCursor(9, 1);
  screen.writeItem(std::string(80, 'a'));
  // An empty text must not carry out the open wrap, so the cursor stays at column 81.
  screen.writeItem("");
  EXPECT_EQ(cursorOf(screen), (Cursor{9, 81}));
  screen.printLine("");
  EXPECT_EQ(cursorOf(screen), (Cursor{10, 1}));
  EXPECT_EQ(rowText(screen.cells(), 10), std::string(80, ' '));
}

TEST(TextScreen, LineEndOnRows24And25ScrollsTheTextViewButNotRow25) {
  for (int lastRow : {24, 25}) {
    TextScreen screen;
    for (int row = 1; row <= 25; ++row) {
      screen.moveCursor(row, 1);
      // Numbered rows make a scroll visible as a shift by one.
      screen.writeItem("row " + std::to_string(row));
    }
    screen.setColor(3);
    screen.moveCursor(lastRow, 40);
    // Forty characters from column 40 end in column 79, so only the line end can cause the scroll.
    screen.printLine(std::string(40, '#'));
    SCOPED_TRACE(lastRow);
    EXPECT_EQ(cursorOf(screen), (Cursor{24, 1}));
    EXPECT_EQ(rowText(screen.cells(), 1), rowWith(1, "row 2"));
    // Text printed on row 24 moves up with its row: six characters of label and 33 spaces put the
    // first # in column 40.
    EXPECT_EQ(rowText(screen.cells(), 23),
              rowWith(1, lastRow == 24 ? "row 24" + std::string(33, ' ') + std::string(40, '#')
                                       : "row 24"));
    EXPECT_EQ(rowText(screen.cells(), 24), std::string(80, ' '));
    EXPECT_EQ(rowText(screen.cells(), 25),
              rowWith(1, lastRow == 25 ? "row 25" + std::string(33, ' ') + std::string(40, '#')
                                       : "row 25"));
  }
}

TEST(TextScreen, LineEndOnRow23DoesNotScroll) {
  TextScreen screen;
  screen.moveCursor(1, 1);
  screen.writeItem("top");
  screen.moveCursor(23, 1);
  screen.printLine("x");
  EXPECT_EQ(cursorOf(screen), (Cursor{24, 1}));
  EXPECT_EQ(rowText(screen.cells(), 1), rowWith(1, "top"));
  EXPECT_EQ(screen.scrollCount(), 0);
}

TEST(TextScreen, PrintSpacesCountsModulo80AndWrapsWithoutTheFitRule) {
  struct Case {
    int startColumn;
    int count;
    Cursor after;
  };
  // 80 leaves remainder 0 and writes nothing, 81 writes one space, and a negative count writes
  // none. Ten spaces from column 75 are split, six on row 11 and four on row 12.
  const Case cases[] = {
      {1, 13, {11, 14}}, {25, 1, {11, 26}}, {1, 80, {11, 1}},
      {1, 81, {11, 2}},  {75, 10, {12, 5}}, {5, -3, {11, 5}},
  };
  for (const Case& c : cases) {
    TextScreen screen;
    screen.moveCursor(11, 1);
    screen.writeItem(std::string(80, 'x'));
    screen.moveCursor(12, 1);
    screen.writeItem(std::string(80, 'y'));
    screen.moveCursor(11, c.startColumn);
    screen.printSpaces(c.count);
    SCOPED_TRACE(testing::Message() << c.startColumn << " " << c.count);
    EXPECT_EQ(cursorOf(screen), c.after);
    // The remainder of a negative number is negative in C++, and would turn into a huge length in
    // the casts below.
    const int written = c.count < 0 ? 0 : c.count % 80;
    const int onFirstRow = std::min(written, 81 - c.startColumn);
    std::string row11(80, 'x');
    row11.replace(static_cast<std::size_t>(c.startColumn - 1), static_cast<std::size_t>(onFirstRow),
                  static_cast<std::size_t>(onFirstRow), ' ');
    EXPECT_EQ(rowText(screen.cells(), 11), row11);
    std::string row12(80, 'y');
    row12.replace(0, static_cast<std::size_t>(written - onFirstRow),
                  static_cast<std::size_t>(written - onFirstRow), ' ');
    EXPECT_EQ(rowText(screen.cells(), 12), row12);
  }
}

TEST(TextScreen, OverwritingReplacesOnlyTheCellsWritten) {
  TextScreen screen;
  screen.setColor(4);
  screen.moveCursor(20, 1);
  screen.printLine("You reacted in  .219 seconds. Press a key");
  screen.setColor(2);
  // Column 16 is the second of the two blanks before the decimal point.
  screen.moveCursor(20, 16);
  screen.printLine("0");
  EXPECT_EQ(rowText(screen.cells(), 20), rowWith(1, "You reacted in 0.219 seconds. Press a key"));
  // Blanks show as dots whatever their colour; only column 16 has changed to 2.
  EXPECT_EQ(rowColors(screen.cells(), 20),
            "444.4444444.44.24444.44444444.44444.4.444.......................................");
}

TEST(TextScreen, ClearScreenBlanksEverythingInTheCurrentColour) {
  TextScreen screen;
  screen.moveCursor(25, 80);
  screen.writeItem("x");
  screen.setColor(20);
  screen.clearScreen();
  EXPECT_EQ(cursorOf(screen), (Cursor{1, 1}));
  // Read from the cell itself, since rowColors does not show the colour of a blank.
  EXPECT_EQ(screen.cells().at(25, 80), (Cell{' ', 20}));
  EXPECT_EQ(screen.cells().at(1, 1), (Cell{' ', 20}));
  screen.writeItem("blink");
  EXPECT_EQ(rowColors(screen.cells(), 1), "kkkkk" + std::string(75, '.'));
}

TEST(TextScreen, ArgumentsOutOfRangeChangeNothing) {
  TextScreen screen;
  screen.moveCursor(25, 80);
  EXPECT_EQ(cursorOf(screen), (Cursor{25, 80}));
  // Each pair is one step outside the screen. Column 81 is refused here, although a write can
  // leave the cursor there.
  for (auto [row, column] : {std::pair{0, 1}, {26, 1}, {1, 0}, {1, 81}}) {
    screen.moveCursor(row, column);
    EXPECT_EQ(cursorOf(screen), (Cursor{25, 80}));
  }
  screen.setColor(31);
  screen.setColor(32);
  screen.setColor(-1);
  EXPECT_EQ(screen.currentColor(), 31);
}

}  // namespace
}  // namespace rt
