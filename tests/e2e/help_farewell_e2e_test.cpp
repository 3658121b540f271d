// The help and farewell screens in a real terminal, and the way out through the farewell.
#include <gtest/gtest.h>

#include <string>

#include "e2e/reaction_session.h"

namespace rt::e2e {
namespace {

TEST(HelpAndFarewellEndToEnd, HelpScreenThenBackToTheMenu) {
  ReactionSession session;
  ASSERT_TRUE(session.reachMenu()) << session.screenText();
  session.send("h\r");
  ASSERT_TRUE(session.waitForRow(20, "Press a key.")) << session.screenText();
  EXPECT_EQ(session.rowText(2),
            std::string(27, ' ') + "VORNEXSOFT Reaction Test" + std::string(29, ' '));
  EXPECT_EQ(session.rowColors(2),
            "...........................2222221111.44444444.4444.............................");
  EXPECT_EQ(session.rowText(5),
            "The test starts with an black screen. Within 10 seconds a square \u2588\u2588 of any "
            "color");
  EXPECT_EQ(session.rowText(11),
            "or green. If it is red, press the [A] key and if it is green, press the [L] key.");
  EXPECT_EQ(session.rowColors(11),
            "33.222223.33.33.33.4443.33333.333.444.333.333.33.33.33.222223.33333.333.222.3333");
  EXPECT_EQ(session.rowText(8), std::string(80, ' '));
  EXPECT_FALSE(session.cursorVisible());
  session.send(" ");
  ASSERT_TRUE(session.waitForRow(20, "")) << session.screenText();
  ASSERT_TRUE(session.waitForText(5, 1, menuText, 5s)) << session.screenText();
  EXPECT_EQ(session.rowText(1), std::string(34, ' ') + "VORNEXSOFT" + std::string(36, ' '));
}

TEST(HelpAndFarewellEndToEnd, FarewellThenExitWithTheTerminalRestored) {
  ReactionSession session;
  ASSERT_TRUE(session.reachMenu()) << session.screenText();
  session.send("q\r");
  ASSERT_TRUE(session.waitForText(25, 40, "https://www.vornexsoft.example/products/", 5s))
      << session.screenText();
  EXPECT_EQ(session.rowText(9), std::string(14, ' ') +
                                    "VORNEXSOFT has given the world this wonderful gift." +
                                    std::string(15, ' '));
  EXPECT_EQ(session.rowColors(9),
            "..............iiiiiihhhh.333.33333.333.33333.3333.333333333.33333...............");
  EXPECT_EQ(session.rowText(12).substr(28, 21), "- Ecological Thinking");
  EXPECT_EQ(session.rowText(13), std::string(80, ' '));
  EXPECT_FALSE(session.waitExit(300ms).has_value());  // waits for a key
  session.send("x");
  ASSERT_TRUE(session.waitForRow(25, "", 3s)) << session.screenText();
  EXPECT_EQ(session.waitExit(5s), 0);
  EXPECT_TRUE(sameTermios(session.initialTermios(), session.slaveTermios()));
  EXPECT_FALSE(session.altScreenActive());
  EXPECT_TRUE(session.cursorVisible());
}

}  // namespace
}  // namespace rt::e2e
