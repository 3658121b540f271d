// Level 3 on the simulated host: a labelled button, and the key matched against its symbol.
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
const std::string rightLine = "You reacted in 0.45 " + rightButton;
const std::string wrongLine = "You reacted in 0.45 " + wrongButton;

std::function<bool(const Draws&)> showing(char symbol) {
  return [symbol](const Draws& d) { return d.symbol == symbol && aboveTheReport(d); };
}

TEST(Level3, TheButtonAppearsInRedAtTheDrawnPlaceAfterTheDrawnWait) {
  for (int column : {1, 30, 77}) {  // at 77 it covers columns 77 to 79
    SCOPED_TRACE(column);
    LevelRun level(3, [&](const Draws& d) { return d.column == column && aboveTheReport(d); });
    const Draws& d = level.draws;
    level.run.host.keyAt(level.shownAt + 0.45, std::string(1, d.symbol));
    level.run.host.keyAt(level.shownAt + 3.0, "y");
    level.start();
    ASSERT_FALSE(level.run.ranOut);
    expectScreen(level.run.screenAt(level.shownAt - 1e-6), {});
    expectScreen(level.run.screenAt(level.shownAt),
                 {{d.row, rowWith(column, level.button()),
                   paint(blankColors(), column, level.button(), red)}});
    EXPECT_EQ(rowText(level.run.screen(), 20), rowWith(1, rightLine));
    EXPECT_EQ(rowText(level.run.screen(), d.row), rowWith(column, level.button()));
    EXPECT_EQ(level.run.host.now(), SimulatedHost::micros(level.shownAt + 3.0));
  }
}

TEST(Level3, ALetterCountsInEitherCaseAndADigitOnlyAsItself) {
  struct Case {
    char symbol;
    std::string key;
    bool right;
  };
  const Case cases[] =
      {
          {'A', "A", true},       {'A', "a", true},         {'A', "S", false},
          {'A', "s", false},      {'7', "7", true},         {'7', "W", false},
          {'7', "w", false},      {'7', "&", false},        {'0', "0", true},
          {'0', "P", false},      {'0', "p", false},        {'0', ")", false},
          {'P', "P", true},       {'P', "p", true},         {'P', "0", false},
          {'1', "Q", false},      {'9', "Y", false},        {'M', "m", true},
          {'Q', "1", false},      {'Z', "\r", false},       {'A', keys::up, false},
          {'P', keys::f1, false}, {'0', keys::down, false},  // its scan code is P's character code
      };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("symbol ") + c.symbol + ", key " + keyName(c.key));
    LevelRun level(3, showing(c.symbol));
    level.run.host.keyAt(level.shownAt + 0.45, c.key);
    level.run.host.keyAt(level.shownAt + 3.0, "y");
    level.start();
    ASSERT_FALSE(level.run.ranOut);
    EXPECT_EQ(rowText(level.run.screenAt(level.shownAt), level.draws.row),
              rowWith(level.draws.column, level.button()));
    const std::string& line = c.right ? rightLine : wrongLine;
    EXPECT_EQ(rowText(level.run.screen(), 20), rowWith(1, line));
    EXPECT_EQ(rowColors(level.run.screen(), 20),
              paint(blankColors(), 1, line, c.right ? green : red));
    EXPECT_EQ(level.run.host.now(), SimulatedHost::micros(level.shownAt + 3.0));
  }
}

TEST(Level3, EverySymbolAcceptsItsOwnKeyAndALetterItsLowerCase) {
  for (char symbol : std::string("1234567890QWERTYUIOPASDFGHJKLZXCVBNM")) {
    const bool letter = symbol >= 'A';
    const std::string other(1, static_cast<char>(symbol + 32));  // lower case, or a letter
    for (const std::string& key : {std::string(1, symbol), other}) {
      SCOPED_TRACE("symbol " + std::string(1, symbol) + ", key " + key);
      LevelRun level(3, showing(symbol));
      level.run.host.keyAt(level.shownAt + 0.45, key);
      level.run.host.keyAt(level.shownAt + 3.0, "y");
      level.start();
      const bool right = key[0] == symbol || letter;
      EXPECT_EQ(rowText(level.run.screen(), 20), rowWith(1, right ? rightLine : wrongLine));
    }
  }
}

TEST(Level3, AShiftAloneWithNoKeyWaitingIsTheWrongButton) {
  LevelRun level(3, showing('K'));
  level.run.host.modifierAt(level.shownAt + 0.45);
  level.run.host.keyAt(level.shownAt + 4.0, "k");  // too late to count
  level.start();
  ASSERT_FALSE(level.run.ranOut);
  EXPECT_EQ(rowText(level.run.screenAt(level.shownAt + 3.999), 20), rowWith(1, wrongLine));
  EXPECT_EQ(rowColors(level.run.screen(), 20), paint(blankColors(), 1, wrongLine, red));
  EXPECT_EQ(level.run.host.now(), SimulatedHost::micros(level.shownAt + 4.0));
}

TEST(Level3, AKeyTypedDuringTheWaitIsTheOneMatchedAndTheClockRunsToTheNextKeyDown) {
  // The button's own key typed during the wait is matched (right); the x that stopped the clock
  // is still waiting and ends the report's wait at once.
  LevelRun level(3, showing('G'));
  const Draws& d = level.draws;
  level.run.host.keyAt(0.5, "g");
  level.run.host.keyAt(0.78, "x");
  level.start();
  ASSERT_FALSE(level.run.ranOut);
  EXPECT_EQ(rowText(level.run.screenAt(0.5 - 1e-6), d.row), blankRow);
  EXPECT_EQ(rowText(level.run.screenAt(0.5), d.row), rowWith(d.column, "[G]"));
  const std::string line = "You reacted in 0.28 " + rightButton;
  EXPECT_EQ(rowText(level.run.screen(), 20), rowWith(1, line));
  EXPECT_EQ(rowColors(level.run.screen(), 20), paint(blankColors(), 1, line, green));
  EXPECT_EQ(level.run.host.now(), SimulatedHost::micros(0.78));
  EXPECT_TRUE(level.run.host.scriptDone());
}

TEST(Level3, AButtonOnRow20BesideTheEndOfTheReportKeepsItsClosingBracket) {
  // The wrong-button line ends in column 75, over the "[" and the symbol of a button at 74.
  LevelRun level(3,
                 [](const Draws& d) { return d.row == 20 && d.column == 74 && d.symbol != 'Q'; });
  level.run.host.keyAt(level.shownAt + 0.45, "q");
  level.run.host.keyAt(level.shownAt + 3.0, "y");
  level.start();
  ASSERT_FALSE(level.run.ranOut);
  EXPECT_EQ(rowText(level.run.screenAt(level.shownAt), 20), rowWith(74, level.button()));
  EXPECT_EQ(rowText(level.run.screen(), 20), rowWith(1, wrongLine + "]"));
  EXPECT_EQ(rowColors(level.run.screen(), 20), paint(blankColors(), 1, wrongLine + "]", red));
}

}  // namespace
}  // namespace rt
