// Level 2 on the simulated host: a red or a green square, and the key judged against it.
#include <gtest/gtest.h>

#include <string>

#include "key_codes.h"
#include "levels/level_script.h"
#include "support/known_rows.h"
#include "support/program_run.h"
#include "support/screen_expect.h"

namespace rt {
namespace {

using namespace test;

constexpr int red = 4;
constexpr int green = 2;
bool squareOf(const Draws& d, int color) { return d.color == color && aboveTheReport(d); }

TEST(Level2, EachAnswerToEachSquareGetsItsReport) {
  struct Case {
    int square;
    std::string key;
    int reportColor;
    const std::string& closing;
  };
  const Case cases[] = {
      {red, "a", green, rightButton},      {red, "A", green, rightButton},
      {green, "l", green, rightButton},    {green, "L", green, rightButton},
      {green, "a", red, wrongButton},      {green, "A", red, wrongButton},
      {red, "l", red, wrongButton},        {red, "L", red, wrongButton},
      {red, " ", red, anotherButton},      {green, "\r", red, anotherButton},
      {red, "s", red, anotherButton},      {green, "k", red, anotherButton},
      {red, keys::up, red, anotherButton}, {green, keys::f1, red, anotherButton},
      {green, "1", red, anotherButton},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.square == red ? "red square, key " : "green square, key ") + keyName(c.key));
    LevelRun level(2, [&](const Draws& d) { return squareOf(d, c.square); });
    const Draws& d = level.draws;
    level.run.host.keyAt(level.shownAt + 0.45, c.key);
    level.run.host.keyAt(level.shownAt + 3.0, "y");
    level.start();
    ASSERT_FALSE(level.run.ranOut);
    expectScreen(level.run.screenAt(level.shownAt - 1e-6), {});
    expectScreen(level.run.screenAt(level.shownAt),
                 {{d.row, squareRow(d.column), squareColors(d.column, c.square)}});

    const std::string line = "You reacted in 0.45 " + c.closing;
    EXPECT_EQ(rowText(level.run.screen(), 20), rowWith(1, line));
    EXPECT_EQ(rowColors(level.run.screen(), 20), paint(blankColors(), 1, line, c.reportColor));
    EXPECT_EQ(rowText(level.run.screen(), d.row), squareRow(d.column));
    // The judged key was taken, so the report waits for the further key.
    EXPECT_EQ(level.run.host.now(), SimulatedHost::micros(level.shownAt + 3.0));
  }
}

TEST(Level2, AShiftAloneStopsTheClockAndIsAnotherButton) {
  LevelRun level(2, [](const Draws& d) { return squareOf(d, red); });
  level.run.host.modifierAt(level.shownAt + 0.38);
  level.run.host.keyAt(level.shownAt + 4.0, "y");
  level.start();
  ASSERT_FALSE(level.run.ranOut);
  const std::string line = "You reacted in 0.38 " + anotherButton;
  EXPECT_EQ(rowText(level.run.screen(), 20), rowWith(1, line));
  EXPECT_EQ(rowColors(level.run.screen(), 20), paint(blankColors(), 1, line, red));
  EXPECT_EQ(level.run.host.now(), SimulatedHost::micros(level.shownAt + 4.0));
}

TEST(Level2, AKeyTypedDuringTheWaitIsTheOneJudgedAndTheClockRunsToTheNextKeyDown) {
  // Red square: the L typed during the wait is judged (wrong); the A that stopped the clock
  // is still waiting and ends the report's wait at once.
  LevelRun level(2, [](const Draws& d) { return squareOf(d, red); });
  const Draws& d = level.draws;
  level.run.host.keyAt(0.5, "l");
  level.run.host.keyAt(0.8, "a");
  level.start();
  ASSERT_FALSE(level.run.ranOut);
  EXPECT_EQ(rowText(level.run.screenAt(0.5 - 1e-6), d.row), blankRow);
  EXPECT_EQ(rowText(level.run.screenAt(0.5), d.row), squareRow(d.column));
  const std::string line = "You reacted in 0.3 " + wrongButton;
  EXPECT_EQ(rowText(level.run.screen(), 20), rowWith(1, line));
  EXPECT_EQ(rowColors(level.run.screen(), 20), paint(blankColors(), 1, line, red));
  EXPECT_EQ(level.run.host.now(), SimulatedHost::micros(0.8));
  EXPECT_TRUE(level.run.host.scriptDone());
}

TEST(Level2, ASquareOnRow20BesideTheEndOfTheReportKeepsItsLastCell) {
  // "You reacted in 0.45 seconds and you pressed the right button! Press a key." ends in
  // column 74, over the left cell of a square at column 74.
  LevelRun level(2, [](const Draws& d) { return d.row == 20 && d.column == 74; });
  const int color = level.draws.color;
  level.run.host.keyAt(level.shownAt + 0.45, color == red ? "a" : "l");
  level.run.host.keyAt(level.shownAt + 3.0, "y");
  level.start();
  ASSERT_FALSE(level.run.ranOut);
  EXPECT_EQ(rowText(level.run.screenAt(level.shownAt), 20), squareRow(74));
  const std::string line = "You reacted in 0.45 " + rightButton;
  std::string colors = paint(blankColors(), 1, line, green);
  colors[74] = colorCode(color);
  EXPECT_EQ(rowText(level.run.screen(), 20), rowWith(1, line + "\u2588"));
  EXPECT_EQ(rowColors(level.run.screen(), 20), colors);
}

}  // namespace
}  // namespace rt
