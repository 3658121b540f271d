// Level 2 on the simulated host: a red or a green square, and the key judged against it.
#include <gtest/gtest.h>

#include <string>

#include "levels/level_script.h"
#include "support/program_run.h"
#include "support/screen_text.h"

namespace rt {
namespace {

using test::blankColors;
using test::cheatingNotice;
using test::Draws;
using test::inSeconds;
using test::paint;
using test::rowColors;
using test::rowText;
using test::rowWith;
using test::squareColors;
using test::squareRow;

constexpr int red = 4;
constexpr int green = 2;
const std::string blankRow(80, ' ');
const std::string right = "seconds and you pressed the right button! Press a key.";
const std::string wrong = "seconds, but you pressed the wrong button. Press a key.";
const std::string another = "seconds, but you pressed another button. Press a key.";
const std::string upKey{'\0', 72};
const std::string f1Key{'\0', 59};

// A Level 2 run after the generator was seeded with a clock reading, as at start-up.
struct Level2Run {
  explicit Level2Run(const std::function<bool(const Draws&)>& wanted)
      : seed(test::findClock(test::level2DrawsAfterSeed, wanted)),
        draws(test::level2DrawsAfterSeed(seed)),
        shownAt(inSeconds(test::waitEnd(0, draws.wait))) {
    run.console.seedRandom(static_cast<double>(seed));
  }
  float seed;
  Draws draws;
  double shownAt;
  test::ProgramRun run{3600.0};
  void start() {
    run.run([this] { run.program.runLevel2(); });
  }
};

bool squareOf(const Draws& d, int color) { return d.color == color && d.row < 20; }

TEST(Level2, EachAnswerToEachSquareGetsItsReport) {
  struct Case {
    int square;
    std::string key;
    int reportColor;
    const std::string& closing;
  };
  const Case cases[] = {
      {red, "a", green, right},    {red, "A", green, right},     {green, "l", green, right},
      {green, "L", green, right},  {green, "a", red, wrong},     {green, "A", red, wrong},
      {red, "l", red, wrong},      {red, "L", red, wrong},       {red, " ", red, another},
      {green, "\r", red, another}, {red, "s", red, another},     {green, "k", red, another},
      {red, upKey, red, another},  {green, f1Key, red, another}, {green, "1", red, another},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.square == red ? "red square, key " : "green square, key ") + c.key);
    Level2Run level([&](const Draws& d) { return squareOf(d, c.square); });
    const Draws& d = level.draws;
    level.run.host.keyAt(level.shownAt + 0.45, c.key);
    level.run.host.keyAt(level.shownAt + 3.0, "y");
    level.start();
    ASSERT_FALSE(level.run.ranOut);
    const CellGrid& shown = level.run.screenAt(level.shownAt);
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(rowText(level.run.screenAt(level.shownAt - 1e-6), row), blankRow) << row;
      if (row == d.row) continue;
      EXPECT_EQ(rowText(shown, row), blankRow) << row;
    }
    EXPECT_EQ(rowText(shown, d.row), squareRow(d.column));
    EXPECT_EQ(rowColors(shown, d.row), squareColors(d.column, c.square));

    const std::string line = "You reacted in 0.45 " + c.closing;
    EXPECT_EQ(rowText(level.run.screen(), 20), rowWith(1, line));
    EXPECT_EQ(rowColors(level.run.screen(), 20), paint(blankColors(), 1, line, c.reportColor));
    EXPECT_EQ(rowText(level.run.screen(), d.row), squareRow(d.column));
    // The judged key was taken, so the report waits for the further key.
    EXPECT_EQ(level.run.host.now(), SimulatedHost::micros(level.shownAt + 3.0));
  }
}

TEST(Level2, AShiftAloneStopsTheClockAndIsAnotherButton) {
  Level2Run level([](const Draws& d) { return squareOf(d, red); });
  level.run.host.modifierAt(level.shownAt + 0.38);
  level.run.host.keyAt(level.shownAt + 4.0, "y");
  level.start();
  ASSERT_FALSE(level.run.ranOut);
  const std::string line = "You reacted in 0.38 " + another;
  EXPECT_EQ(rowText(level.run.screen(), 20), rowWith(1, line));
  EXPECT_EQ(rowColors(level.run.screen(), 20), paint(blankColors(), 1, line, red));
  EXPECT_EQ(level.run.host.now(), SimulatedHost::micros(level.shownAt + 4.0));
}

TEST(Level2, AKeyTypedDuringTheWaitIsTheOneJudgedAndTheClockRunsToTheNextKeyDown) {
  // Red square: the L typed during the wait is judged (wrong); the A that stopped the clock is
  // still waiting and ends the report's wait at once.
  Level2Run level([](const Draws& d) { return squareOf(d, red); });
  const Draws& d = level.draws;
  level.run.host.keyAt(0.5, "l");
  level.run.host.keyAt(0.8, "a");
  level.start();
  ASSERT_FALSE(level.run.ranOut);
  EXPECT_EQ(rowText(level.run.screenAt(0.5 - 1e-6), d.row), blankRow);
  EXPECT_EQ(rowText(level.run.screenAt(0.5), d.row), squareRow(d.column));
  const std::string line = "You reacted in 0.3 " + wrong;
  EXPECT_EQ(rowText(level.run.screen(), 20), rowWith(1, line));
  EXPECT_EQ(rowColors(level.run.screen(), 20), paint(blankColors(), 1, line, red));
  EXPECT_EQ(level.run.host.now(), SimulatedHost::micros(0.8));
  EXPECT_TRUE(level.run.host.scriptDone());
}

TEST(Level2, AKeyInTheSameClockStepIsCheatingAndTheNoticeWaitsForAFurtherKey) {
  for (const std::string& key : {std::string("a"), std::string()}) {
    SCOPED_TRACE(key.empty() ? "Shift" : key);
    Level2Run level([](const Draws& d) { return squareOf(d, green); });
    const double pressedAt = level.shownAt + 1e-6;
    ASSERT_EQ(test::clockAt(3600.0, SimulatedHost::micros(pressedAt)),
              test::clockAt(3600.0, SimulatedHost::micros(level.shownAt)));
    level.run.host.keyAt(pressedAt, key);
    level.run.host.keyAt(level.shownAt + 2.0, "y");
    level.start();
    ASSERT_FALSE(level.run.ranOut);
    const CellGrid& shown = level.run.screenAt(level.shownAt + 1.999);
    EXPECT_EQ(rowText(shown, 20), rowWith(1, cheatingNotice));
    EXPECT_EQ(rowColors(shown, 20), paint(paint(blankColors(), 1, "NO CHEATING! ", 20), 14,
                                          cheatingNotice.substr(13), red));
    EXPECT_EQ(rowText(shown, level.draws.row), squareRow(level.draws.column));
    EXPECT_EQ(level.run.host.now(), SimulatedHost::micros(level.shownAt + 2.0));
  }
}

TEST(Level2, AReactionTooLongToMeasureSaysSoAndWaitsForAFurtherKey) {
  Level2Run level([](const Draws& d) { return squareOf(d, red); });
  level.run.host.keyAt(level.shownAt + 40.0, "a");
  level.run.host.keyAt(level.shownAt + 45.0, "y");
  level.start();
  ASSERT_FALSE(level.run.ranOut);
  const std::string line = "Your reaction took too long to measure. Press a key.";
  const CellGrid& shown = level.run.screenAt(level.shownAt + 44.999);
  EXPECT_EQ(rowText(shown, 20), rowWith(1, line));
  EXPECT_EQ(rowColors(shown, 20), paint(blankColors(), 1, line, red));
  EXPECT_EQ(level.run.host.now(), SimulatedHost::micros(level.shownAt + 45.0));
}

TEST(Level2, ASquareOnRow20BesideTheEndOfTheReportKeepsItsLastCell) {
  // "You reacted in 0.45 seconds and you pressed the right button! Press a key." ends in
  // column 74, over the left cell of a square at column 74.
  Level2Run level([](const Draws& d) { return d.row == 20 && d.column == 74; });
  const int color = level.draws.color;
  level.run.host.keyAt(level.shownAt + 0.45, color == red ? "a" : "l");
  level.run.host.keyAt(level.shownAt + 3.0, "y");
  level.start();
  ASSERT_FALSE(level.run.ranOut);
  EXPECT_EQ(rowText(level.run.screenAt(level.shownAt), 20), squareRow(74));
  const std::string line = "You reacted in 0.45 " + right;
  std::string colors = paint(blankColors(), 1, line, green);
  colors[74] = test::colorCode(color);
  EXPECT_EQ(rowText(level.run.screen(), 20), rowWith(1, line + "\u2588"));
  EXPECT_EQ(rowColors(level.run.screen(), 20), colors);
}

}  // namespace
}  // namespace rt
