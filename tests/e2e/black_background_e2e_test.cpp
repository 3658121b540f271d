// Black where the console is black, on every terminal: one that erases in its own default
// background (GNU screen by default, tmux; white with a light theme) has the blanks written; the
// cursor hidden from the program's first byte; and the shell's cursor put back where a terminal
// keeps no alternate screen.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "e2e/level_screens.h"
#include "e2e/reaction_session.h"
#include "e2e/terminal_bytes.h"

namespace rt::e2e {
namespace {

const std::string farewellRow12 = std::string(28, ' ') + "- Ecological Thinking";

// The cells on any background but black (a light theme's default shows white), at most a few of
// them named; empty when every cell is black.
std::string cellsNotOnBlack(const ReactionSession& session) {
  int count = 0;
  std::string where;
  for (int row = 1; row <= session.rows(); ++row) {
    for (int column = 1; column <= session.columns(); ++column) {
      if (session.cell(row, column).bg == 0) continue;
      if (++count <= 8) where += " " + std::to_string(row) + "," + std::to_string(column);
    }
  }
  if (count == 0) return "";
  return std::to_string(count) + " cells not on black:" + where + "\n" + session.screenText();
}

struct Terminal {
  const char* what;
  Options options;
};

const Terminal terminals[] = {
    {"GNU screen as it comes: no back-colour erase, no alternate screen",
     Options{.term = "screen", .erasesInDefaultBackground = true, .alternateScreen = false}},
    {"a terminal whose entry lacks back-colour erase",
     Options{.term = "vt100", .erasesInDefaultBackground = true}},
    // These two erase in the current background though their entries do not say so.
    {"tmux", Options{.term = "tmux-256color"}},
    {"kitty", Options{.answerKittyQuery = true, .term = "xterm-kitty"}},
    {"no entry for the terminal's name",
     Options{.term = "no-such-terminal-anywhere", .erasesInDefaultBackground = true}},
    {"xterm, with back-colour erase", Options{.term = "xterm-256color"}},
};

class BlackOnEveryScreen : public testing::TestWithParam<std::size_t> {};

// The banner, the menu, the help, a test level with its square and its report, and the
// farewell: every cell on black.
TEST_P(BlackOnEveryScreen, OnTheTerminal) {
  const Terminal& terminal = terminals[GetParam()];
  SCOPED_TRACE(terminal.what);
  ReactionSession session(terminal.options);
  ASSERT_TRUE(session.waitForText(1, 35, "VORNEX", 5s)) << session.screenText();
  EXPECT_EQ(cellsNotOnBlack(session), "") << "the banner";
  ASSERT_TRUE(session.reachMenu()) << session.screenText();
  EXPECT_EQ(cellsNotOnBlack(session), "") << "the menu";

  session.send("h\r");
  ASSERT_TRUE(session.waitForText(20, 1, "Press a key.", 5s)) << session.screenText();
  EXPECT_EQ(cellsNotOnBlack(session), "") << "the help";
  session.send(" ");
  ASSERT_TRUE(session.waitForRow(5, menuText)) << session.screenText();
  EXPECT_EQ(cellsNotOnBlack(session), "") << "the menu again";

  session.send("1\r");
  const Square square = waitForSquare(session);
  ASSERT_NE(square.row, 0) << session.screenText();
  EXPECT_EQ(cellsNotOnBlack(session), "") << "the square";
  // A key that comes with the square, before the clock is read, is taken for cheating.
  session.pumpFor(300ms);
  session.send("x");
  ASSERT_TRUE(session.waitForText(20, 1, "You reacted in", 5s)) << session.screenText();
  EXPECT_EQ(cellsNotOnBlack(session), "") << "the report";
  session.send(" ");
  ASSERT_TRUE(session.waitForRow(5, menuText)) << session.screenText();

  session.send("q\r");
  ASSERT_TRUE(session.waitForRow(12, farewellRow12)) << session.screenText();
  EXPECT_EQ(cellsNotOnBlack(session), "") << "the farewell";
  EXPECT_EQ(session.pressUntilExit("x"), 0);
}

INSTANTIATE_TEST_SUITE_P(Terminals, BlackOnEveryScreen,
                         testing::Range<std::size_t>(0, std::size(terminals)));

// The console's cursor is hidden until it asks for one: from the first byte the program writes,
// through the start-up queries and the banner's pauses, to the menu's line, which shows it.
TEST(BlackBackgroundEndToEnd, TheCursorIsHiddenFromTheFirstByte) {
  const Terminal startUps[] = {
      {"a terminal that answers the queries", Options{}},
      {"one with the kitty keyboard protocol", kittyTerminal()},
      {"one that answers no query", Options{.answerNoQuery = true}},
      {"GNU screen", Options{.term = "screen", .alternateScreen = false}},
  };
  for (const Terminal& terminal : startUps) {
    SCOPED_TRACE(terminal.what);
    ReactionSession session(terminal.options);
    ASSERT_TRUE(session.waitFor([&] { return !session.output().empty(); }, 5s));
    EXPECT_TRUE(session.output().starts_with(hideCursor)) << session.output().substr(0, 40);
    // Each picture of the banner up to the menu, the cursor hidden all the while.
    for (const auto& [row, column, text] :
         {std::tuple{1, 35, "VORNEX"}, {1, 41, "SOFT"}, {1, 71, "v24.02.98"}}) {
      ASSERT_TRUE(session.waitForText(row, column, text, 5s)) << session.screenText();
      EXPECT_FALSE(session.cursorVisible()) << text;
      EXPECT_EQ(session.output().find(showCursor), std::string::npos) << text;
      session.send(f1Key);
    }
    ASSERT_TRUE(session.reachMenu()) << session.screenText();
    EXPECT_GT(session.output().find(showCursor), session.output().find("Quit"));
    // Shown again at the end.
    session.send("\x03");
    ASSERT_TRUE(session.waitForRow(6, hitAnyKey)) << session.screenText();
    EXPECT_EQ(session.pressUntilExit("x"), 0);
    EXPECT_TRUE(session.cursorVisible());
    EXPECT_TRUE(session.output().ends_with(showCursor));
  }
}

// Where a terminal keeps no alternate screen, the program's pictures are drawn over the shell's;
// afterwards the shell still goes on where its cursor was, not where the program's was.
TEST(BlackBackgroundEndToEnd, TheShellGoesOnWhereItsCursorWas) {
  for (const bool alternateScreen : {true, false}) {
    SCOPED_TRACE(alternateScreen ? "with an alternate screen" : "without one");
    ReactionSession session("printf 'one\\r\\ntwo> '; \"$0\"; printf 'back'",
                            Options{.alternateScreen = alternateScreen});
    ASSERT_TRUE(session.reachMenu()) << session.screenText();
    session.send("q\r");
    ASSERT_TRUE(session.waitForRow(12, farewellRow12)) << session.screenText();
    EXPECT_EQ(session.pressUntilExit("x"), 0);
    EXPECT_TRUE(session.waitForText(2, 6, "back", 5s)) << session.screenText();
    if (alternateScreen) {
      EXPECT_TRUE(session.showsText(1, 1, "one")) << session.screenText();
    }
  }
}

}  // namespace
}  // namespace rt::e2e
