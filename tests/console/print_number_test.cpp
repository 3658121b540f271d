// printNumber on the screen: the number text lands like any other text, fit rule included.
#include <gtest/gtest.h>

#include <string>

#include "console.h"
#include "support/screen_text.h"
#include "support/simulated_host.h"

namespace rt {
namespace {

using test::rowColors;
using test::rowText;
using test::rowWith;

struct PrintNumberFixture : testing::Test {
  SimulatedHost host;
  Console console{host};
  // The screen as it goes out at the program's next wait.
  const CellGrid& shown() const { return console.screen().cells(); }
};

TEST_F(PrintNumberFixture, ATimeAfterTheReportOpeningStartsWithItsSignPositionInColumn16) {
  console.moveCursor(20, 1);
  console.setColor(4);
  console.printText("You reacted in ");
  console.setColor(2);
  console.printNumber(0.219f);
  console.setColor(4);
  console.printText("s");
  // The sign position's blank in column 16, .219 in 17 to 20, the trailing blank in 21.
  EXPECT_EQ(rowText(shown(), 20), rowWith(1, "You reacted in  .219 s"));
  EXPECT_EQ(rowColors(shown(), 20),
            "444.4444444.44.." + std::string("2222") + ".4" + std::string(58, '.'));
  EXPECT_EQ(console.cursorRow(), 20);
  EXPECT_EQ(console.cursorColumn(), 23);
}

TEST_F(PrintNumberFixture, ANumberTextThatDoesNotFitStartsOnTheNextRow) {
  console.moveCursor(3, 60);
  console.printText(std::string(21, 'o'));  // columns 60 to 80
  console.moveCursor(3, 70);
  console.printNumber(12345678.0f);  // " 1.234568E+07 ", 14 characters; 11 columns are left
  EXPECT_EQ(rowText(shown(), 3), rowWith(60, std::string(21, 'o')));
  EXPECT_EQ(rowText(shown(), 4), rowWith(1, " 1.234568E+07 "));
  EXPECT_EQ(console.cursorRow(), 4);
  EXPECT_EQ(console.cursorColumn(), 15);
}

TEST_F(PrintNumberFixture, ANumberTextThatFitsExactlyStaysOnItsRow) {
  console.moveCursor(3, 67);
  console.printNumber(12345678.0f);  // columns 67 to 80
  EXPECT_EQ(rowText(shown(), 3), rowWith(67, " 1.234568E+07 "));
  EXPECT_EQ(console.cursorRow(), 3);
  EXPECT_EQ(console.cursorColumn(), 81);
}

}  // namespace
}  // namespace rt
