// The real program in a terminal: the banner and the menu, the break, and input a person should
// not be able to break anything with.
#include <gtest/gtest.h>

#include <string>

#include "e2e/reaction_session.h"

namespace rt::e2e {
namespace {

const std::string menuColors =
    "22222.4.22.22222.4.2222.22.22222.4.2222.22.422222.22.4222222." + std::string(19, '.');

TEST(MenuEndToEnd, BannerAndMenuLineInTheirCellsAndColours) {
  ReactionSession session;
  ASSERT_TRUE(session.reachMenu()) << session.screenText();
  EXPECT_EQ(session.rowText(1), bannerRow1);
  EXPECT_EQ(session.rowColors(1),
            std::string(34, '.') + "2222221111" + std::string(26, '.') + "444444444.");
  EXPECT_EQ(session.rowText(2), bannerRow2);
  EXPECT_EQ(session.rowColors(2), std::string(33, '.') + "kkkkkkkk.kkkk" + std::string(34, '.'));
  EXPECT_EQ(session.rowText(5), menuText + std::string(19, ' '));
  EXPECT_EQ(session.rowColors(5), menuColors);
  for (int row : {3, 4, 6, 25}) EXPECT_EQ(session.rowText(row), std::string(80, ' ')) << row;
  EXPECT_EQ(session.cell(5, 1).bg, 0);  // black background
  EXPECT_EQ(session.cursorStyle(), 3);  // blinking underline: overwrite mode
  EXPECT_EQ(session.bellCount(), 0);    // the F1 keys in the input are ignored quietly
}

TEST(MenuEndToEnd, CtrlCShowsTheBreakMessagesAndEndsWithStatusZeroAfterAKey) {
  ReactionSession session;
  ASSERT_TRUE(session.reachMenu()) << session.screenText();
  session.send("12\x03");
  ASSERT_TRUE(session.waitForRow(5, menuText + "12*Break*")) << session.screenText();
  ASSERT_TRUE(session.waitForRow(6, "Hit any key to return to system")) << session.screenText();
  EXPECT_FALSE(session.waitExit(300ms).has_value());  // it waits for the key
  session.send("x");
  EXPECT_EQ(session.waitExit(5s), 0);
  EXPECT_TRUE(sameTermios(session.initialTermios(), session.slaveTermios()));
  EXPECT_FALSE(session.altScreenActive());
  EXPECT_TRUE(session.cursorVisible());
  EXPECT_EQ(session.cursorStyle(), 1);  // as the terminal reported it at start
}

TEST(MenuEndToEnd, AnInterruptSignalIsTheBreak) {
  ReactionSession session;
  ASSERT_TRUE(session.reachMenu()) << session.screenText();
  session.send("h");
  ASSERT_TRUE(session.waitForRow(5, menuText + "h"));
  kill(session.pid(), SIGINT);
  ASSERT_TRUE(session.waitForRow(5, menuText + "h*Break*")) << session.screenText();
  session.send(" ");
  EXPECT_EQ(session.waitExit(5s), 0);
  EXPECT_TRUE(sameTermios(session.initialTermios(), session.slaveTermios()));
}

TEST(MenuEndToEnd, APasteOf300CharactersIsTakenByGroupsWithOneBeepForEachRefusedGroup) {
  ReactionSession session;
  ASSERT_TRUE(session.reachMenu()) << session.screenText();
  std::string paste;
  for (int i = 0; i < 300; ++i) paste += static_cast<char>('a' + i % 26);
  session.send(paste);
  const std::string kept = paste.substr(0, 240) + paste.substr(288);  // 252 characters
  ASSERT_TRUE(session.waitForRow(8, kept.substr(19 + 160))) << session.screenText();
  EXPECT_EQ(session.rowText(5), menuText + kept.substr(0, 19));
  EXPECT_EQ(session.rowText(6), kept.substr(19, 80));
  EXPECT_EQ(session.rowText(7), kept.substr(99, 80));
  EXPECT_TRUE(session.waitFor([&] { return session.bellCount() == 3; }, 2s));
}

TEST(MenuEndToEnd, UnknownSequencesAndNulBytesBreakNothing) {
  ReactionSession session;
  ASSERT_TRUE(session.reachMenu()) << session.screenText();
  // An unknown key, Ctrl-Up, a NUL byte (refused with a beep) and a reply nobody asked for,
  // then ordinary typing.
  session.send(std::string("\x1b[99~\x1b[1;5A") + '\0' + "\x1b[?1;2c");
  session.send("ok");
  ASSERT_TRUE(session.waitForRow(5, menuText + "ok")) << session.screenText();
  EXPECT_TRUE(session.waitFor([&] { return session.bellCount() == 1; }, 2s));
  session.send("\x1b");  // Esc clears the line
  ASSERT_TRUE(session.waitForRow(5, menuText)) << session.screenText();
  session.send("\r");  // an empty choice: the menu again, after a blank second
  ASSERT_TRUE(session.waitForRow(5, "")) << session.screenText();
  ASSERT_TRUE(session.waitForRow(5, menuText)) << session.screenText();
  session.send("\x03");
  ASSERT_TRUE(session.waitForRow(6, "Hit any key to return to system")) << session.screenText();
  session.send(" ");
  EXPECT_EQ(session.waitExit(5s), 0);
}

}  // namespace
}  // namespace rt::e2e
