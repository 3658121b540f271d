// The whole program: a choice at the menu runs its level, and the menu comes back after it.
#include <gtest/gtest.h>

#include <string>

#include "levels/level_script.h"
#include "support/known_rows.h"
#include "support/program_run.h"
#include "support/screen_text.h"
#include "timer_ticks.h"

namespace rt {
namespace {

using namespace test;

constexpr MonoMicros choiceAt = 9'000'000;  // the menu is there after about 8 s

// The draws of the level started at `choiceAt` on a host whose day starts at `startOfDay`. The
// start-up seeds the generator from the clock when its last pause ends, on tick 145; Level 1
// seeds it again when it starts.
Draws drawsOf(int level, double startOfDay) {
  DocumentedGenerator generator;
  generator.seed(static_cast<double>(clockAt(startOfDay, tickTime(0, 145))));
  if (level == 2) return level2Draws(generator);
  if (level == 3) return level3Draws(generator);
  // Level 1 seeds again; the start-up seeding kept the start value's low bits, as a fresh
  // generator has them.
  return level1Draws(clockAt(startOfDay, choiceAt));
}

double startOfDayFor(int level) {
  for (long hundredths = 360'000;; ++hundredths) {
    const double startOfDay = static_cast<double>(hundredths) / 100.0;
    if (drawsOf(level, startOfDay).row < 20) return startOfDay;
  }
}

TEST(LevelDispatch, EachChoiceRunsItsLevelAndTheLoopTopFollows) {
  struct Case {
    const char* typed;
    int level;
  };
  for (const Case& c :
       {Case{"1", 1}, Case{" 1 ", 1}, Case{"\"1\"", 1}, Case{"2", 2}, Case{"  2", 2},
        Case{"\"2\"", 2}, Case{"3", 3}, Case{"3  ", 3}, Case{"\"3\"", 3}}) {
    SCOPED_TRACE(std::string("typed ") + c.typed);
    const double startOfDay = startOfDayFor(c.level);
    const Draws d = drawsOf(c.level, startOfDay);
    const double shownAt = inSeconds(waitEnd(choiceAt, d.wait));
    const double closedAt = shownAt + 2.0;
    std::string stimulus = "\u2588\u2588";
    std::string key = "x";
    std::string report = "You reacted in 0.45 seconds. Press a key";
    int reportColor = 4;
    if (c.level != 1) {
      stimulus = c.level == 2 ? stimulus : std::string("[") + d.symbol + "]";
      key = c.level == 2 ? (d.color == 4 ? "a" : "l") : std::string(1, d.symbol);
      report = "You reacted in 0.45 seconds and you pressed the right button! Press a key.";
      reportColor = 2;
    }
    ProgramRun run(startOfDay);
    run.host.typeAt(inSeconds(choiceAt), std::string(c.typed) + "\r");
    run.host.keyAt(shownAt + 0.45, key);
    run.host.keyAt(closedAt, "y");
    run.run();
    ASSERT_TRUE(run.ranOut);  // back at the menu, waiting for the next choice

    const CellGrid& shown = run.screenAt(shownAt);
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(rowText(run.screenAt(shownAt - 1e-6), row), blankRow) << row;
      if (row == d.row) continue;
      EXPECT_EQ(rowText(shown, row), blankRow) << row;
    }
    EXPECT_EQ(rowText(shown, d.row), rowWith(d.column, stimulus));
    const CellGrid& reported = run.screenAt(closedAt - 1e-6);
    EXPECT_EQ(rowText(reported, 20), rowWith(1, report));
    EXPECT_EQ(rowColors(reported, 20), paint(blankColors(), 1, report, reportColor));

    // The loop top: a cleared screen for one second, then the banner without the version.
    for (double at : {closedAt, closedAt + 0.9}) {
      for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(rowText(run.screenAt(at), row), blankRow) << row;
      }
    }
    const CellGrid& menu = run.screen();
    EXPECT_EQ(rowText(menu, 1), bannerRow1);
    EXPECT_EQ(rowColors(menu, 1), bannerColors1);
    EXPECT_EQ(rowText(menu, 2), bannerRow2);
    EXPECT_EQ(rowColors(menu, 2), bannerColors2);
    EXPECT_EQ(rowText(menu, 5), menuRow);
    for (int row : {3, 4, 6, 20, 25}) EXPECT_EQ(rowText(menu, row), blankRow) << row;
  }
}

}  // namespace
}  // namespace rt
