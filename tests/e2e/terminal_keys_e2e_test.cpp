// The real program behind the keys of terminals other than xterm: function keys type nothing at
// the menu and are "another button" in Level 2, and with the kitty keyboard protocol an ESC that
// comes alone waits for the rest of its sequence, while a control string cut short holds back no
// key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/level_screens.h"
#include "e2e/reaction_session.h"

namespace rt::e2e {
namespace {

struct TerminalFunctionKeys {
  const char* terminal;
  std::vector<std::string> keys;  // F1 to F12 as the terminal sends them
};

const TerminalFunctionKeys linuxConsole = {
    "linux",
    {"\x1b[[A", "\x1b[[B", "\x1b[[C", "\x1b[[D", "\x1b[[E", "\x1b[17~", "\x1b[18~", "\x1b[19~",
     "\x1b[20~", "\x1b[21~", "\x1b[23~", "\x1b[24~"}};
const TerminalFunctionKeys xterm = {
    "xterm",
    {"\x1bOP", "\x1bOQ", "\x1bOR", "\x1bOS", "\x1b[15~", "\x1b[17~", "\x1b[18~", "\x1b[19~",
     "\x1b[20~", "\x1b[21~", "\x1b[23~", "\x1b[24~"}};

TEST(TerminalKeysEndToEnd, FunctionKeysAtTheMenuTypeNothingAndOpenNothing) {
  for (const TerminalFunctionKeys& terminal : {linuxConsole, xterm}) {
    ReactionSession session;
    ASSERT_TRUE(session.reachMenu()) << session.screenText();
    const std::vector<std::string> menu = session.allRows();
    const int bells = session.bellCount();
    for (const std::string& key : terminal.keys) {
      session.send(key);
      session.pumpFor(20ms);
    }
    session.pumpFor(300ms);
    EXPECT_EQ(session.allRows(), menu) << terminal.terminal << "\n" << session.screenText();
    EXPECT_EQ(session.bellCount(), bells) << terminal.terminal;
    // Nothing went into the line: what is typed now starts right after the prompt.
    session.send("ok");
    EXPECT_TRUE(session.waitForRow(5, menuText + "ok")) << terminal.terminal << "\n"
                                                        << session.screenText();
  }
}

TEST(TerminalKeysEndToEnd, F1AsTheLevel2ReactionIsAnotherButton) {
  for (const TerminalFunctionKeys& terminal : {linuxConsole, xterm}) {
    ReactionSession session;
    ASSERT_TRUE(session.reachMenu()) << session.screenText();
    session.send("2\r");
    const bool squareShown = waitForSquare(session).row != 0;
    ASSERT_TRUE(squareShown) << terminal.terminal << "\n" << session.screenText();
    session.pumpFor(100ms);
    session.send(terminal.keys[0]);
    const bool reported = session.waitFor(
        [&] {
          const std::string row = session.rowText(20);
          return row.starts_with("You reacted in ") && row.find(anotherButton) != std::string::npos;
        },
        5s);
    EXPECT_TRUE(reported) << terminal.terminal << "\n" << session.screenText();
    EXPECT_EQ(session.rowColors(20)[0], '4') << terminal.terminal;  // red, as for a wrong key
    session.send(" ");
    EXPECT_TRUE(session.waitForRow(5, menuText)) << terminal.terminal << "\n"
                                                 << session.screenText();
  }
}

// A bare ESC, alone in a read, is the Esc key with the kitty keyboard protocol as without it: it
// clears the line at once, and a key typed after it is a key of its own.
TEST(TerminalKeysEndToEnd, ABareEscAloneInAReadIsTheEscKeyWithOrWithoutTheKittyProtocol) {
  for (const bool kitty : {false, true}) {
    SCOPED_TRACE(kitty ? "the kitty keyboard protocol" : "legacy keys");
    ReactionSession session(kitty ? kittyTerminal() : Options{});
    ASSERT_TRUE(session.reachMenu()) << session.screenText();
    session.send("ab");
    ASSERT_TRUE(session.waitForRow(5, menuText + "ab")) << session.screenText();
    ASSERT_TRUE(session.sendAndAwaitRead("\x1b", 5s));
    EXPECT_TRUE(session.waitForRow(5, menuText)) << session.screenText();
    session.pumpFor(300ms);
    session.send("x");
    EXPECT_TRUE(session.waitForRow(5, menuText + "x")) << session.screenText();
    EXPECT_EQ(session.bellCount(), 0);
  }
}

// A device control string that comes without its end (from a paste, or from a terminal that
// sent it) takes none of the keys typed after it: h and Enter, one by one, open the help.
TEST(TerminalKeysEndToEnd, WithTheKittyProtocolAStringCutShortTakesNoKeyAfterIt) {
  struct Case {
    const char* what;
    std::string string;
    std::string h;
    std::string enter;
  };
  const Case cases[] = {
      {"the start of a cursor style report, then plain bytes", "\x1bP1$r", "h", "\r"},
      {"a string not asked for, then the protocol's keys", "\x1bP+q", kittyKey(104), kittyKey(13)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReactionSession session(kittyTerminal());
    ASSERT_TRUE(session.reachMenu()) << session.screenText();
    session.send(c.string);
    session.pumpFor(200ms);
    session.send(c.h);
    ASSERT_TRUE(session.waitForRow(5, menuText + "h")) << session.screenText();
    session.send(c.enter);
    EXPECT_TRUE(session.waitForRow(5, helpRow5)) << session.screenText();
  }
}

}  // namespace
}  // namespace rt::e2e
