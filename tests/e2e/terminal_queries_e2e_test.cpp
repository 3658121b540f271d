// What the program asks the terminal, and what it does with the answers: the kitty keyboard
// flags on the main screen before the first picture, the cursor style put back as the terminal
// reported it, and a terminal that does not decode UTF-8 shown the screens in ASCII alone.
#include <signal.h>
#include <sys/syscall.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "e2e/level_screens.h"
#include "e2e/process_state.h"
#include "e2e/reaction_session.h"
#include "e2e/terminal_bytes.h"

namespace rt::e2e {
namespace {

const std::string cursorStyleQuery = "\x1bP$q q\x1b\\";
const std::string deviceAttributesQuery = "\x1b[c";

bool blankScreen(const ReactionSession& session) {
  for (int row = 1; row <= session.rows(); ++row) {
    if (session.rowText(row) != blankRow(session.columns())) {
      return false;
    }
  }
  return true;
}

// A stop while the program waits for the answers gives the terminal back, raw mode with it: the
// answers would go unread. Running again, the program asks again, and finds the kitty protocol.
TEST(TerminalQueriesEndToEnd, AStopDuringTheStartUpQueriesIsFollowedByAskingAgain) {
  ReactionSession session(kittyTerminal());
  // Reading nothing yet, the terminal cannot answer before the stop; the program waits for the
  // answers in ppoll.
  session.freeze(true);
  ASSERT_TRUE(session.waitFor([&] { return inSyscall(session.pid(), SYS_ppoll); }, 5s));
  kill(session.pid(), SIGTSTP);
  session.freeze(false);
  // kitty reports a lone Shift only once the flags are pushed.
  ASSERT_TRUE(session.waitFor([&] { return session.kittyFlags() != 0; }, 5s))
      << "the kitty protocol went undetected";
  ASSERT_TRUE(session.reachMenu(shiftPress + shiftRelease)) << session.screenText();
  EXPECT_EQ(session.kittyStackDepth(false), 1);
  EXPECT_EQ(session.kittyStackDepth(true), 1);
  EXPECT_EQ(session.rowText(5), padded(menuText));
  session.send(kittyKey(27));
  ASSERT_TRUE(session.waitForRow(5, menuText)) << session.screenText();
}

// In kitty a lone Shift press reaches the program only once the flags are pushed on the screen
// it shows; the test terminal sends the press only then, as kitty would. The first pause lasts
// a second: a press that ends it brings the alternate screen well before.
TEST(TerminalQueriesEndToEnd, AKittyShiftPressEndsTheFirstPauseBeforeTheAlternateScreen) {
  using Clock = std::chrono::steady_clock;
  ReactionSession session(kittyTerminal());
  std::optional<Clock::time_point> firstPress;
  ASSERT_TRUE(session.waitFor(
      [&] {
        if (session.altScreenActive()) return true;
        if (session.kittyFlags() != 0) {
          if (!firstPress) firstPress = Clock::now();
          session.send(shiftPress + shiftRelease);
        }
        return false;
      },
      5s))
      << session.screenText();
  ASSERT_TRUE(firstPress.has_value()) << "no flags on the main screen before the first picture";
  EXPECT_LT(Clock::now() - *firstPress, 700ms);
  EXPECT_EQ(session.kittyStackDepth(false), 1);
  // The pauses go on to the menu, whose input the presses left empty.
  ASSERT_TRUE(session.reachMenu(shiftPress + shiftRelease)) << session.screenText();
  EXPECT_EQ(session.rowText(5), padded(menuText));
}

struct CursorStyleCase {
  const char* name;
  Options terminal;
  int restored;  // the DECSCUSR the program ends with
};

const CursorStyleCase cursorStyleCases[] = {
    {"a steady bar", Options{.cursorStyle = 6}, 6},
    {"a steady block", Options{.cursorStyle = 2}, 2},
    {"a steady underline", Options{.cursorStyle = 4}, 4},
    {"the terminal's own default, a blinking block", Options{}, 1},
    // No answer: the terminal's default as its reset gives it.
    {"no answer to the request", Options{.answerSettingQuery = false}, 0},
    {"no answer to anything", Options{.answerNoQuery = true}, 0},
    {"no device control strings", Options{.knowsDeviceControlStrings = false}, 0},
};

// The program's own cursor (an underline, a block in insert mode) is replaced at exit by the
// style the terminal showed before, after the break and after a termination signal alike.
TEST(TerminalQueriesEndToEnd, TheCursorStyleGoesBackAsTheTerminalReportedIt) {
  for (const CursorStyleCase& c : cursorStyleCases) {
    for (const bool terminated : {false, true}) {
      const std::string name = std::string(c.name) + (terminated ? ", SIGTERM" : ", the break");
      ReactionSession session(c.terminal);
      ASSERT_TRUE(session.reachMenu()) << name << "\n" << session.screenText();
      EXPECT_EQ(session.cursorStyle(), 3) << name;  // the program's underline
      if (terminated) {
        kill(session.pid(), SIGTERM);
        EXPECT_EQ(session.waitExit(10s), std::nullopt) << name;
      } else {
        session.send("\x03");
        ASSERT_TRUE(session.waitForRow(6, hitAnyKey)) << name;
        EXPECT_EQ(session.pressUntilExit("x"), 0) << name;
      }
      const std::string& out = session.output();
      // Asked for with the other start-up queries, before the device attributes end the wait.
      EXPECT_LT(out.find(cursorStyleQuery), out.find(deviceAttributesQuery)) << name;
      EXPECT_TRUE(out.ends_with(resetCursorAndAttributesTo(c.restored))) << name;
      EXPECT_EQ(session.cursorStyle(), c.restored) << name;
      EXPECT_TRUE(session.cursorVisible()) << name;
      // Nothing of the request is left on the main screen, even where it was printed.
      EXPECT_TRUE(blankScreen(session)) << name << "\n" << session.screenText();
    }
  }
}

// A cursor style report cut short at the menu, long after it was awaited: the keys after it are
// typed and nothing of it is, in a terminal with the kitty keyboard protocol and in one without.
TEST(TerminalQueriesEndToEnd, AReportCutShortAtTheMenuTypesOnlyTheKeysAfterIt) {
  for (const bool kitty : {false, true}) {
    SCOPED_TRACE(kitty ? "kitty keyboard protocol" : "legacy keys");
    ReactionSession session(Options{.answerKittyQuery = kitty});
    ASSERT_TRUE(session.reachMenu()) << session.screenText();
    ASSERT_TRUE(session.sendAndAwaitRead("\x1bP1$r", 5s));
    session.send("xyz");
    EXPECT_TRUE(session.waitForRow(5, menuText + "xyz")) << session.screenText();
  }
}

// The Linux console prints the text of the cursor style request; the program erases it before
// the first pause has shown anything else.
TEST(TerminalQueriesEndToEnd, ATerminalThatPrintedTheRequestHasItErasedDuringTheFirstPause) {
  ReactionSession session(Options{.knowsDeviceControlStrings = false});
  ASSERT_TRUE(
      session.waitFor([&] { return session.output().find("\x1b[4X") != std::string::npos; }, 5s));
  ASSERT_FALSE(session.altScreenActive());
  EXPECT_TRUE(blankScreen(session)) << session.screenText();
  EXPECT_EQ(session.cursorRow(), 1);
  EXPECT_EQ(session.cursorColumn(), 1);
}

// What a person sees of a screen: a blank in reverse video is a full block in its colour.
std::string seenText(const ReactionSession& session, int row) {
  std::string text;
  for (int column = 1; column <= session.columns(); ++column) {
    const TerminalCell cell = session.cell(row, column);
    text += cell.reverse && cell.text == " " ? block : cell.text;
  }
  return text;
}

// Whether the bytes hold nothing from 0x80 up but the probe character's UTF-8 form, once: the
// probe asks whether the terminal decodes UTF-8, and its bytes lie at 0xA0 and above, where no
// terminal has controls.
bool onlyAsciiButTheProbe(std::string bytes) {
  const std::string probe = "\u00e9";
  const std::size_t at = bytes.find(probe);
  if (at == std::string::npos) return false;
  bytes.erase(at, probe.size());
  for (unsigned char byte : bytes) {
    if (byte >= 0x80) return false;
  }
  return true;
}

const std::string helpRow5Colors = [] {
  std::string colors;
  for (unsigned char byte : std::string(helpRow5)) {
    if ((byte & 0xC0) == 0x80) continue;  // the rest of a UTF-8 character
    colors += byte == ' ' ? '.' : '3';
  }
  return colors;
}();

// The help screen shows the square. A terminal that does not decode UTF-8 is given reverse
// blanks for it, which look the same, and from start to end no byte from 0x80 up but the probe.
TEST(TerminalQueriesEndToEnd, ATerminalWithoutUtf8SeesTheSameSquareAndGetsOnlyAscii) {
  for (const bool utf8 : {true, false}) {
    ReactionSession session(Options{.utf8 = utf8});
    ASSERT_TRUE(session.reachMenu()) << utf8 << "\n" << session.screenText();
    // The probe cell, row 2 column 1, is clear in the first picture already.
    EXPECT_EQ(session.rowText(2), bannerRow2) << utf8;
    session.send("h\r");
    ASSERT_TRUE(session.waitForRow(20, "Press a key.")) << utf8 << "\n" << session.screenText();
    EXPECT_EQ(seenText(session, 5), helpRow5) << utf8;
    EXPECT_EQ(session.rowColors(5), helpRow5Colors) << utf8;
    EXPECT_EQ(session.cell(5, 66).reverse, !utf8) << utf8;
    EXPECT_EQ(session.cell(5, 66).text, utf8 ? block : " ") << utf8;
    session.send(" ");
    ASSERT_TRUE(session.waitForText(5, 1, menuText, 5s)) << utf8 << "\n" << session.screenText();
    session.send("\x03");
    ASSERT_TRUE(session.waitForRow(6, hitAnyKey)) << utf8;
    EXPECT_EQ(session.pressUntilExit("x"), 0) << utf8;
    EXPECT_EQ(onlyAsciiButTheProbe(session.output()), !utf8) << utf8;
    EXPECT_TRUE(blankScreen(session)) << utf8 << "\n" << session.screenText();
  }
}

// A terminal that answers the start-up queries but not the position request: the first picture
// comes all the same, in UTF-8.
TEST(TerminalQueriesEndToEnd, NoAnswerToTheProbeHoldsTheFirstPictureOnlyBriefly) {
  ReactionSession session(Options{.answerPositionQuery = false});
  ASSERT_TRUE(session.reachMenu()) << session.screenText();
  EXPECT_EQ(session.rowText(1), bannerRow1);
  EXPECT_EQ(session.rowText(2), bannerRow2);
  session.send("h\r");
  ASSERT_TRUE(session.waitForRow(20, "Press a key.")) << session.screenText();
  EXPECT_EQ(session.rowText(5), helpRow5);
}

}  // namespace
}  // namespace rt::e2e
