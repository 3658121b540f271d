// What the terminal gets for a picture, counted on the pseudo-terminal: a blank screen and the
// echo of a typed key in a handful of bytes, and nothing at all for a key-down that changes
// nothing on the screen or for a key's release.
#include <gtest/gtest.h>

#include <string>

#include "e2e/reaction_session.h"
#include "e2e/terminal_bytes.h"

namespace rt::e2e {
namespace {

// About the fewest bytes that give each picture, with a fifth more allowed: a blank screen
// takes 4 to 10 (the erase, a rendition, the cursor hidden), the echo 6 (a colour and the
// character).
constexpr std::size_t blankScreenBytes = 12;
constexpr std::size_t echoBytes = 7;

// The bytes the program writes while `step` runs and for `settle` after it.
template <class Step>
std::string bytesOf(ReactionSession& session, Step step, std::chrono::milliseconds settle) {
  const std::size_t before = session.output().size();
  step();
  session.pumpFor(settle);
  return session.output().substr(before);
}

TEST(PictureBytesEndToEnd, BlankScreensAndTheEchoTakeAHandfulOfBytesAndAReleaseNone) {
  const std::string cursorPositionQuery = "\x1b[6n";  // the probe, just before the first picture
  for (const bool kitty : {false, true}) {
    SCOPED_TRACE(kitty ? "kitty keyboard protocol" : "legacy keys");
    ReactionSession session(kitty ? kittyTerminal() : Options{});
    // The first picture, the cleared screen, follows the probe; the banner comes a second later.
    ASSERT_TRUE(session.waitFor(
        [&] { return session.output().find(cursorPositionQuery) != std::string::npos; }, 5s));
    session.pumpFor(300ms);
    const std::string& output = session.output();
    const std::string firstScreen =
        output.substr(output.find(cursorPositionQuery) + cursorPositionQuery.size());
    EXPECT_LE(firstScreen.size(), blankScreenBytes) << firstScreen;
    EXPECT_TRUE(session.altScreenActive());
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(session.rowText(row), blankRow()) << row;

    ASSERT_TRUE(session.reachMenu()) << session.screenText();
    const std::string echo = bytesOf(
        session,
        [&] {
          session.send("1");
          ASSERT_TRUE(session.waitForRow(5, menuText + "1")) << session.screenText();
        },
        100ms);
    EXPECT_LE(echo.size(), echoBytes) << echo;
    EXPECT_EQ(session.cursorColumn(), 63);

    const std::string nothing = bytesOf(
        session, [&] { session.send(kitty ? kittyKey('1', 1, 3) : f1Key); }, 300ms);
    EXPECT_EQ(nothing, "");
    if (kitty) {
      EXPECT_EQ(bytesOf(
                    session, [&] { session.send(shiftPress + shiftRelease); }, 300ms),
                "");
    }

    const std::string levelBlank = bytesOf(
        session,
        [&] {
          session.send("\r");
          ASSERT_TRUE(session.waitForRow(5, "", 5s)) << session.screenText();
        },
        100ms);
    EXPECT_LE(levelBlank.size(), blankScreenBytes) << levelBlank;
    EXPECT_FALSE(session.cursorVisible());
  }
}

}  // namespace
}  // namespace rt::e2e
