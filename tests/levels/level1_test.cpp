// Level 1 on the simulated host: the square where the generator puts it, any key, the report.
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

TEST(Level1, TheSquareAppearsAtTheDrawnPlaceAfterTheDrawnWaitAndAnyKeyStopsTheClock) {
  for (const std::string& key : {std::string("x"), std::string("\r"), keys::up}) {
    LevelRun level(1, aboveTheReport);
    const Draws& d = level.draws;
    level.run.host.keyAt(level.shownAt + 0.37, key);
    level.run.host.keyAt(level.shownAt + 3.0, "y");
    level.start();
    ASSERT_FALSE(level.run.ranOut);

    expectScreen(level.run.screenAt(level.shownAt - 1e-6), {});
    expectScreen(level.run.screenAt(level.shownAt),
                 {{d.row, squareRow(d.column), squareColors(d.column, d.color)}});

    const CellGrid& report = level.run.screen();
    const std::string line = "You reacted in 0.37 seconds. Press a key";
    EXPECT_EQ(rowText(report, 20), rowWith(1, line));
    EXPECT_EQ(rowColors(report, 20), paint(blankColors(), 1, line, 4));
    EXPECT_EQ(rowText(report, d.row), squareRow(d.column));
    EXPECT_EQ(rowColors(report, d.row), squareColors(d.column, d.color));
    // The report stays until the further key, and the run ends there.
    EXPECT_EQ(level.run.screenAt(level.shownAt + 3.0 - 1e-6), report);
    EXPECT_EQ(level.run.host.now(), SimulatedHost::micros(level.shownAt + 3.0));
  }
}

// The second of two runs in a row: it starts at the further key of the first, two seconds after
// its square, and seeds over the state that the first run's draws left.
struct TwoRuns {
  Draws first;
  MonoMicros secondStart = 0;
  Draws second;
};

TwoRuns twoRuns(float clock) {
  TwoRuns runs;
  runs.first = level1Draws(clock);
  runs.secondStart = waitEnd(0, runs.first.wait) + SimulatedHost::micros(2.0);
  DocumentedGenerator generator;
  generator.seed(static_cast<double>(clock));
  for (int draw = 0; draw < 4; ++draw) generator.draw(1);
  generator.seed(static_cast<double>(clockAt(static_cast<double>(clock), runs.secondStart)));
  runs.second.column = generator.draw(78);
  runs.second.row = generator.draw(20);
  runs.second.color = generator.draw(15);
  runs.second.wait = generator.draw(10);
  return runs;
}

TEST(Level1, EachStartSeedsAgainFromTheClockAndKeepsTheLowBitsOfTheDraws) {
  const float clock = findClock([](float c) { return twoRuns(c).second; }, aboveTheReport);
  const TwoRuns runs = twoRuns(clock);
  const double secondShown = inSeconds(waitEnd(runs.secondStart, runs.second.wait));
  ProgramRun run(static_cast<double>(clock));
  run.host.keyAt(inSeconds(waitEnd(0, runs.first.wait)) + 0.5, "a");
  run.host.keyAt(inSeconds(runs.secondStart), "b");
  run.host.keyAt(secondShown + 0.25, "c");
  run.host.keyAt(secondShown + 1.0, "d");
  run.run([&] {
    run.program.runLevel1();
    run.program.runLevel1();
  });
  ASSERT_FALSE(run.ranOut);
  EXPECT_EQ(rowText(run.screenAt(secondShown - 1e-6), runs.second.row), blankRow);
  expectScreen(run.screenAt(secondShown), {{runs.second.row, squareRow(runs.second.column),
                                            squareColors(runs.second.column, runs.second.color)}});
  EXPECT_EQ(rowText(run.screen(), 20), rowWith(1, "You reacted in 0.25 seconds. Press a key"));
}

TEST(Level1, AKeyTypedBeforeTheSquareIsTakenAtOnceAndTheNoticeWaitsForAFurtherKey) {
  struct Case {
    const char* what;
    double keyAt;
    bool endsTheWait;
  };
  for (const Case& c : {Case{"typed during the wait: it ends the wait", 0.5, true},
                        Case{"typed before the test began: the wait runs out", 0.0, false}}) {
    SCOPED_TRACE(c.what);
    LevelRun level(1, aboveTheReport);
    const Draws& d = level.draws;
    const double shownAt = c.endsTheWait ? c.keyAt : level.shownAt;
    level.run.host.keyAt(c.keyAt, "x");
    level.run.host.keyAt(shownAt + 2.0, "y");
    level.start();
    ASSERT_FALSE(level.run.ranOut);
    EXPECT_EQ(rowText(level.run.screenAt(shownAt - 1e-6), d.row), blankRow);
    EXPECT_EQ(rowText(level.run.screenAt(shownAt), d.row), squareRow(d.column));
    const CellGrid& shown = level.run.screenAt(shownAt + 1.999);
    EXPECT_EQ(rowText(shown, 20), rowWith(1, cheatingNotice));
    EXPECT_EQ(rowColors(shown, 20), cheatingColors);
    EXPECT_EQ(rowText(shown, d.row), squareRow(d.column));
    EXPECT_EQ(level.run.host.now(), SimulatedHost::micros(shownAt + 2.0));
  }
}

TEST(Level1, AShiftDuringTheWaitShowsTheSquareEarlyAndOnlyAKeyThatTypesEndsTheMeasurement) {
  LevelRun level(1, aboveTheReport);
  const Draws& d = level.draws;
  level.run.host.modifierAt(0.5);
  level.run.host.modifierAt(0.7);  // during the measurement: puts nothing in the buffer
  level.run.host.keyAt(0.92, "q");
  level.run.host.keyAt(3.0, "y");
  level.start();
  ASSERT_FALSE(level.run.ranOut);
  EXPECT_EQ(rowText(level.run.screenAt(0.5 - 1e-6), d.row), blankRow);
  expectScreen(level.run.screenAt(0.5),
               {{d.row, squareRow(d.column), squareColors(d.column, d.color)}});
  EXPECT_EQ(rowText(level.run.screen(), 20),
            rowWith(1, "You reacted in 0.42 seconds. Press a key"));
}

TEST(Level1, ASquareOnRow20KeepsOnlyTheCellsBeyondTheReport) {
  // The report "You reacted in 0.37 seconds. Press a key" fills columns 1 to 40.
  const std::string line = "You reacted in 0.37 seconds. Press a key";
  struct Case {
    int column;
    std::string row;
    int visibleFrom;  // first square cell left, 0 for none
  };
  for (const Case& c : {Case{39, rowWith(1, line), 0}, Case{40, rowWith(1, line + "\u2588"), 41},
                        Case{45, rowWith(1, line + "    \u2588\u2588"), 45},
                        Case{78, rowWith(1, line + std::string(37, ' ') + "\u2588\u2588"), 78}}) {
    SCOPED_TRACE(c.column);
    LevelRun level(1, [&](const Draws& d) { return d.row == 20 && d.column == c.column; });
    level.run.host.keyAt(level.shownAt + 0.37, "x");
    level.run.host.keyAt(level.shownAt + 3.0, "y");
    level.start();
    ASSERT_FALSE(level.run.ranOut);
    EXPECT_EQ(rowText(level.run.screenAt(level.shownAt), 20), squareRow(c.column));
    std::string colors = paint(blankColors(), 1, line, 4);
    for (int column = c.visibleFrom; column != 0 && column <= c.column + 1; ++column) {
      colors[static_cast<std::size_t>(column - 1)] = colorCode(level.draws.color);
    }
    expectScreen(level.run.screen(), {{20, c.row, colors}});
  }
}

}  // namespace
}  // namespace rt
