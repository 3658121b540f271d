// What Levels 2 and 3 share once the clock has stopped: a key in the same clock step as the
// stimulus is cheating, and a reaction beyond the millisecond count is too long to measure. In
// both cases no key is judged, and the notice waits for a further key.
#include <gtest/gtest.h>

#include <string>

#include "key_codes.h"
#include "levels/level_script.h"
#include "support/known_rows.h"
#include "support/program_run.h"

namespace rt {
namespace {

using namespace test;

TEST(JudgedLevels, AKeyInTheSameClockStepIsCheatingAndTheNoticeWaitsForAFurtherKey) {
  struct Case {
    int level;
    std::string key;  // empty: a Shift alone
  };
  for (const Case& c : {Case{2, "a"}, Case{2, ""}, Case{3, "5"}, Case{3, ""}}) {
    SCOPED_TRACE("Level " + std::to_string(c.level) + ", key " + keyName(c.key));
    LevelRun level(c.level, aboveTheReport);
    const double pressedAt = level.shownAt + 1e-6;
    ASSERT_EQ(clockAt(3600.0, SimulatedHost::micros(pressedAt)),
              clockAt(3600.0, SimulatedHost::micros(level.shownAt)));
    level.run.host.keyAt(pressedAt, c.key);
    level.run.host.keyAt(level.shownAt + 2.0, "y");
    level.start();
    ASSERT_FALSE(level.run.ranOut);
    const CellGrid& shown = level.run.screenAt(level.shownAt + 1.999);
    EXPECT_EQ(rowText(shown, 20), rowWith(1, cheatingNotice));
    EXPECT_EQ(rowColors(shown, 20), cheatingColors);
    const std::string stimulus =
        c.level == 2 ? squareRow(level.draws.column) : rowWith(level.draws.column, level.button());
    EXPECT_EQ(rowText(shown, level.draws.row), stimulus);
    EXPECT_EQ(level.run.host.now(), SimulatedHost::micros(level.shownAt + 2.0));
  }
}

TEST(JudgedLevels, AReactionTooLongToMeasureSaysSoAndWaitsForAFurtherKey) {
  struct Case {
    int level;
    double reaction;  // seconds; 32.77 is the first hundredth beyond the count
    std::string key;
  };
  for (const Case& c : {Case{2, 40.0, "a"}, Case{2, 32.77, "l"}, Case{3, 32.77, "b"}}) {
    SCOPED_TRACE("Level " + std::to_string(c.level) + " after " + std::to_string(c.reaction));
    LevelRun level(c.level, aboveTheReport);
    level.run.host.keyAt(level.shownAt + c.reaction, c.key);
    level.run.host.keyAt(level.shownAt + c.reaction + 5.0, "y");
    level.start();
    ASSERT_FALSE(level.run.ranOut);
    const CellGrid& shown = level.run.screenAt(level.shownAt + c.reaction + 4.999);
    EXPECT_EQ(rowText(shown, 20), rowWith(1, tooLongLine));
    EXPECT_EQ(rowColors(shown, 20), paint(blankColors(), 1, tooLongLine, 4));
    EXPECT_EQ(level.run.host.now(), SimulatedHost::micros(level.shownAt + c.reaction + 5.0));
  }
}

}  // namespace
}  // namespace rt
