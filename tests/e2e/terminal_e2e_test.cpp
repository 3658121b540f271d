// The terminal host in front of a real terminal: the kitty keyboard protocol, resizes, stops and
// signals, and the terminal put back after every way out.
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "e2e/process_state.h"
#include "e2e/reaction_session.h"
#include "e2e/session_case.h"
#include "e2e/terminal_bytes.h"

namespace rt::e2e {
namespace {

// The menu screen with `typed` in the input: banner, menu row, blank rows, the cursor after it.
void expectMenuScreen(const ReactionSession& session, const std::string& typed) {
  EXPECT_EQ(session.rowText(1), bannerRow1);
  EXPECT_EQ(session.rowText(2), bannerRow2);
  EXPECT_EQ(session.rowText(5), padded(menuText + typed));
  for (int row : {3, 4, 6, 7, 24, 25}) EXPECT_EQ(session.rowText(row), blankRow()) << row;
  EXPECT_TRUE(session.cursorVisible());
  EXPECT_EQ(session.cursorRow(), 5);
  EXPECT_EQ(session.cursorColumn(), 62 + static_cast<int>(typed.size()));
}

// Each picture of the start-up must follow its Shift press within 0.7 s, less than the shortest
// of the banner's own pauses (1 s): a press that did not end its pause fails the step.
TEST(TerminalEndToEnd, KittyShiftPressesEndTheStartUpPausesAndLeaveTheMenuInputEmpty) {
  ReactionSession session(kittyTerminal());
  ASSERT_TRUE(session.reachMenu(shiftPress + shiftRelease, 700ms)) << session.screenText();
  expectMenuScreen(session, "");
  session.send(kittyKey('x', 1, 1, 'x') + kittyKey('x', 1, 3));
  EXPECT_TRUE(session.waitForRow(5, menuText + "x")) << session.screenText();
  EXPECT_EQ(session.bellCount(), 0);
}

TEST(TerminalEndToEnd, KittyTextKeysTypeAsOnThePcKeyboard) {
  ReactionSession session(kittyTerminal());
  ASSERT_TRUE(session.reachMenu()) << session.screenText();
  // Shift-A from its text, a repeat of b, Ctrl-Left to the start of the word, then Del.
  session.send(shiftPress + kittyKey('a', 2, 1, 'A') + shiftRelease + kittyKey('b', 1, 1, 'b') +
               kittyKey('b', 1, 2, 'b') + kittyKey('b', 1, 3) + "\x1b[1;5D" + "\x1b[3~");
  EXPECT_TRUE(session.waitForRow(5, menuText + "bb")) << session.screenText();
  EXPECT_EQ(session.cursorColumn(), 62);
}

// Keys typed while the program waits for the answers to its start-up queries are kept.
TEST(TerminalEndToEnd, ATerminalThatAnswersNoQueryIsTakenAsLegacyAndKeysTypedMeanwhileCount) {
  Options options = kittyTerminal();
  options.answerNoQuery = true;
  ReactionSession session(options);
  ASSERT_TRUE(session.waitFor(
      [&] { return session.output().find(lastStartUpQueries) != std::string::npos; }, 5s));
  session.send("ab");
  ASSERT_TRUE(session.reachMenu()) << session.screenText();
  expectMenuScreen(session, "ab");
  EXPECT_EQ(count(session.output(), pushKitty), 0u);
}

struct WayOut {
  const char* name;
  std::function<void(ReactionSession&)> leave;
  std::optional<int> status;
  int signal;
};

WayOut bySignal(const char* name, int signal) {
  return {name, [signal](ReactionSession& session) { kill(session.pid(), signal); }, std::nullopt,
          signal};
}

// Every signal whose default action ends the process, besides the break and the keys.
const WayOut waysOut[] = {
    {"Ctrl-C and a key",
     [](ReactionSession& session) {
       session.send("\x03");
       ASSERT_TRUE(session.waitForRow(6, hitAnyKey));
       session.pressUntilExit("x");
     },
     0, 0},
    bySignal("SIGTERM", SIGTERM),
    bySignal("SIGHUP", SIGHUP),
    bySignal("SIGQUIT", SIGQUIT),
    bySignal("a crash (SIGSEGV)", SIGSEGV),
    bySignal("an abort (SIGABRT)", SIGABRT),
    bySignal("SIGBUS", SIGBUS),
    bySignal("SIGFPE", SIGFPE),
    bySignal("SIGILL", SIGILL),
    bySignal("SIGTRAP", SIGTRAP),
    bySignal("SIGSYS", SIGSYS),
    bySignal("SIGUSR1", SIGUSR1),
    bySignal("SIGUSR2", SIGUSR2),
    bySignal("SIGALRM", SIGALRM),
    bySignal("SIGPIPE", SIGPIPE),
    bySignal("a CPU time limit (SIGXCPU)", SIGXCPU),
    bySignal("SIGXFSZ", SIGXFSZ),
    bySignal("SIGVTALRM", SIGVTALRM),
    bySignal("SIGPROF", SIGPROF),
    bySignal("SIGIO", SIGIO),
    bySignal("SIGPWR", SIGPWR),
    bySignal("SIGSTKFLT", SIGSTKFLT),
    bySignal("the first real-time signal", SIGRTMIN),
    bySignal("a real-time signal", SIGRTMIN + 7),
    bySignal("the last real-time signal", SIGRTMAX),
};

// The settings, the cursor and the main screen as they were; nothing of the program's picture
// on the main screen, not even the menu.
void expectPutBackMenuGone(const ReactionSession& session, const char* name) {
  SCOPED_TRACE(name);
  expectPutBack(session);
  EXPECT_EQ(session.screenText().find("Level"), std::string::npos);
}

TEST(TerminalEndToEnd, EveryWayOutPopsTheKittyFlagsOfEachScreenBeforeLeavingIt) {
  for (const WayOut& way : waysOut) {
    ReactionSession session(kittyTerminal());
    ASSERT_TRUE(session.reachMenu()) << way.name << "\n" << session.screenText();
    session.send("12");
    ASSERT_TRUE(session.waitForRow(5, menuText + "12")) << way.name;
    EXPECT_EQ(session.kittyStackDepth(false), 1) << way.name;
    EXPECT_EQ(session.kittyStackDepth(true), 1) << way.name;
    way.leave(session);
    EXPECT_EQ(session.waitExit(10s), way.status) << way.name;
    EXPECT_EQ(session.exitSignal(), way.signal) << way.name;
    const std::string& out = session.output();
    // Pushed on the main screen, then again inside the alternate screen; popped from the
    // alternate screen before leaving it, then, last, from the main screen.
    EXPECT_EQ(count(out, pushKitty), 2u) << way.name;
    EXPECT_EQ(count(out, popKitty), 2u) << way.name;
    EXPECT_LT(out.find(pushKitty), out.find(enterAlternate)) << way.name;
    EXPECT_LT(out.find(enterAlternate), out.rfind(pushKitty)) << way.name;
    EXPECT_TRUE(out.ends_with(kittyPutBack)) << way.name;
    EXPECT_EQ(session.kittyStackDepth(false), 0) << way.name;
    EXPECT_EQ(session.kittyStackDepth(true), 0) << way.name;
    EXPECT_EQ(session.kittyPopsOfAnEmptyStack(), 0) << way.name;
    expectPutBackMenuGone(session, way.name);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(session.rowText(row), blankRow()) << row;
  }
}

TEST(TerminalEndToEnd, ATerminalWithoutTheKittyProtocolGetsNoFlagsAndIsPutBackToo) {
  for (const WayOut& way : waysOut) {
    ReactionSession session;
    ASSERT_TRUE(session.reachMenu()) << way.name << "\n" << session.screenText();
    way.leave(session);
    EXPECT_EQ(session.waitExit(10s), way.status) << way.name;
    EXPECT_EQ(session.exitSignal(), way.signal) << way.name;
    EXPECT_EQ(count(session.output(), "\x1b[>"), 0u) << way.name;
    EXPECT_EQ(count(session.output(), "\x1b[<"), 0u) << way.name;
    EXPECT_TRUE(session.output().ends_with(leaveAlternate + resetCursorAndAttributes)) << way.name;
    expectPutBackMenuGone(session, way.name);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(session.rowText(row), blankRow()) << row;
  }
}

// Keys that reached the terminal but not the program before it ended must not reach the shell
// that reads the terminal next, as a command line of stray keys would. The program is stopped
// while they are typed, so that it cannot have read them when the signal ends it.
TEST(TerminalEndToEnd, KeysTheProgramNeverReadDoNotReachTheShellAfterIt) {
  struct Case {
    const char* name;
    int signal;
    const char* shellSays;
  };
  for (const Case& c : {Case{"SIGTERM", SIGTERM, "ended 143"}, {"SIGHUP", SIGHUP, "ended 129"}}) {
    SCOPED_TRACE(c.name);
    ReactionSession session("\"$0\"; echo ended $?; IFS= read -r line; echo \"[$line]\"", {});
    ASSERT_TRUE(session.reachMenu()) << session.screenText();
    const pid_t program = firstChild(session.pid());
    ASSERT_GT(program, 0);
    kill(program, SIGSTOP);
    ASSERT_TRUE(session.waitFor([&] { return stopped(program); }, 5s));
    session.send("abc");
    // The keys wait in the terminal, unread by the stopped program.
    ASSERT_TRUE(session.waitFor([&] { return session.unreadInput() == 3; }, 5s));
    kill(program, c.signal);
    kill(program, SIGCONT);
    ASSERT_TRUE(session.waitFor([&] { return !running(program); }, 5s)) << session.screenText();
    // The line is typed once the shell has said how the program ended, as a person would type it.
    ASSERT_TRUE(session.waitFor(
        [&] {
          const std::vector<std::string> rows = session.allRows();
          return std::find(rows.begin(), rows.end(), padded(c.shellSays)) != rows.end();
        },
        10s))
        << session.screenText();
    session.send("typed\r");
    ASSERT_EQ(session.waitExit(5s), 0) << session.screenText();
    // The shell's own rows, one below the other: its word on the program's end, the line typed
    // as it echoed it, and the line as it read it.
    const std::vector<std::string> rows = session.allRows();
    const std::vector<std::string> shellRows = {padded(c.shellSays), padded("typed"),
                                                padded("[typed]")};
    EXPECT_TRUE(std::search(rows.begin(), rows.end(), shellRows.begin(), shellRows.end()) !=
                rows.end())
        << session.screenText();
  }
}

const std::vector<std::string> requestAt60x20 = [] {
  std::vector<std::string> rows(20, blankRow(60));
  rows[9] = padded("       Please enlarge the terminal to at least 80x25.", 60);
  rows[10] = padded("                      It is now 60x20.", 60);
  return rows;
}();

TEST(TerminalEndToEnd, ASmallTerminalShowsTheRequestAndGrowingBackDrawsTheWholeScreen) {
  ReactionSession session(kittyTerminal());
  ASSERT_TRUE(session.reachMenu()) << session.screenText();
  session.send("12");
  ASSERT_TRUE(session.waitForRow(5, menuText + "12"));
  session.resize(20, 60);
  ASSERT_TRUE(session.waitFor([&] { return session.allRows() == requestAt60x20; }, 5s))
      << session.screenText();
  EXPECT_FALSE(session.cursorVisible());
  // Typing goes on while the request shows; nothing is lost.
  session.send("3");
  session.resize(30, 100);
  ASSERT_TRUE(session.waitForRow(5, menuText + "123")) << session.screenText();
  // A larger terminal shows the grid at the top left.
  EXPECT_EQ(session.rowText(1), padded(bannerRow1, 100));
  for (int row = 26; row <= 30; ++row) EXPECT_EQ(session.rowText(row), blankRow(100)) << row;
  session.resize(25, 80);
  ASSERT_TRUE(session.waitForRow(1, bannerRow1)) << session.screenText();
  expectMenuScreen(session, "123");
}

// Level 1 clears the screen and waits at least a second for its square. Started while the
// terminal is too small, the level's empty screen is what shows once it holds the grid again,
// not the menu it had before.
TEST(TerminalEndToEnd, ALevelStartedWhileTheTerminalIsSmallShowsItsScreenOnceItGrowsBack) {
  ReactionSession session(kittyTerminal());
  ASSERT_TRUE(session.reachMenu()) << session.screenText();
  session.resize(20, 60);
  ASSERT_TRUE(session.waitFor([&] { return session.allRows() == requestAt60x20; }, 5s))
      << session.screenText();
  session.send("1" + kittyKey(13));
  // Time to take the keys and start the level, well inside its wait.
  session.pumpFor(200ms);
  session.resize(25, 80);
  const std::vector<std::string> blankScreen(25, blankRow());
  EXPECT_TRUE(session.waitFor([&] { return session.allRows() == blankScreen; }, 5s))
      << session.screenText();
}

TEST(TerminalEndToEnd, AResizeDuringTheStartUpLosesNothing) {
  ReactionSession session(kittyTerminal());
  ASSERT_TRUE(session.waitForText(1, 35, "VORNEX", 5s)) << session.screenText();
  session.resize(20, 60);
  ASSERT_TRUE(session.waitFor([&] { return session.allRows() == requestAt60x20; }, 5s))
      << session.screenText();
  session.resize(25, 80);
  // The banner goes on by its own pauses and the menu comes, whole.
  ASSERT_TRUE(session.waitForRow(5, menuText, 10s)) << session.screenText();
  ASSERT_TRUE(session.waitFor([&] { return session.cursorVisible(); }, 5s));
  expectMenuScreen(session, "");
}

// Started by a shell with job control, as from a prompt: the stop hands the terminal back to the
// shell, `fg` gives it to the program again.
TEST(TerminalEndToEnd, AStopGivesTheTerminalBackAndFgBringsTheWholeScreenBack) {
  ReactionSession session("set -m; \"$0\"; read line; fg", kittyTerminal());
  ASSERT_TRUE(session.reachMenu()) << session.screenText();
  session.send("ab");
  ASSERT_TRUE(session.waitForRow(5, menuText + "ab"));
  const std::vector<std::string> before = session.allRows();
  ASSERT_NE(session.foregroundProcessGroup(), session.pid());
  kill(-session.foregroundProcessGroup(), SIGTSTP);
  ASSERT_TRUE(session.waitFor(
      [&] {
        return !session.altScreenActive() &&
               sameTermios(session.initialTermios(), session.slaveTermios());
      },
      5s))
      << session.screenText();
  EXPECT_EQ(count(session.output(), popKitty), 2u);
  EXPECT_EQ(session.kittyStackDepth(false), 0);
  EXPECT_EQ(session.kittyStackDepth(true), 0);
  expectPutBackMenuGone(session, "stopped");
  session.send("\r");  // the shell's `read`, then `fg`
  ASSERT_TRUE(
      session.waitFor([&] { return session.altScreenActive() && session.allRows() == before; }, 5s))
      << session.screenText();
  expectMenuScreen(session, "ab");
  EXPECT_EQ(count(session.output(), pushKitty), 4u);
  EXPECT_EQ(session.kittyStackDepth(false), 1);
  EXPECT_EQ(session.kittyStackDepth(true), 1);
  EXPECT_FALSE(session.slaveTermios().c_lflag & ICANON);
  session.send("c\x03");
  ASSERT_TRUE(session.waitForRow(6, hitAnyKey)) << session.screenText();
  EXPECT_EQ(session.rowText(5), padded(menuText + "abc*Break*"));
  session.send("x");
  EXPECT_EQ(session.waitExit(10s), 0);
  expectPutBackMenuGone(session, "after fg");
}

// A program that is its own session, as in a terminal window started with it, cannot be
// stopped (nobody could continue it): it must take the terminal back at once.
TEST(TerminalEndToEnd, AStopThatCannotStopTakesTheTerminalBackAtOnce) {
  ReactionSession session(kittyTerminal());
  ASSERT_TRUE(session.reachMenu()) << session.screenText();
  session.send("ab");
  ASSERT_TRUE(session.waitForRow(5, menuText + "ab"));
  kill(session.pid(), SIGTSTP);
  ASSERT_TRUE(session.waitFor([&] { return count(session.output(), pushKitty) == 4; }, 5s))
      << session.screenText();
  session.send("c");
  ASSERT_TRUE(session.waitForRow(5, menuText + "abc")) << session.screenText();
  expectMenuScreen(session, "abc");
  EXPECT_TRUE(session.altScreenActive());
  EXPECT_EQ(session.kittyStackDepth(false), 1);
  EXPECT_EQ(session.kittyStackDepth(true), 1);
  EXPECT_EQ(session.kittyPopsOfAnEmptyStack(), 0);
  EXPECT_FALSE(session.slaveTermios().c_lflag & ICANON);
}

TEST(TerminalEndToEnd, CtrlZIsAnOrdinaryKey) {
  ReactionSession session;
  ASSERT_TRUE(session.reachMenu()) << session.screenText();
  session.send("\x1a");
  ASSERT_TRUE(session.waitForRow(5, menuText + "\u2192")) << session.screenText();
  EXPECT_FALSE(session.hasExited());
}

// An exception nobody catches (memory run out) ends the program with the runtime's message; the
// terminal is put back first, so that the message lands on the shell's screen and stays there.
TEST(TerminalEndToEnd, AFatalErrorsMessageComesAfterTheTerminalIsPutBack) {
  PtyTerminal terminal({THROWING_PROGRAM});
  ASSERT_TRUE(terminal.waitFor([&] { return terminal.hasExited(); }, 10s));
  EXPECT_EQ(terminal.exitSignal(), SIGABRT);
  const std::string& out = terminal.output();
  const std::string message = "terminate called after throwing an instance of 'std::bad_alloc'";
  const std::size_t shown = out.find(message);
  ASSERT_NE(shown, std::string::npos) << out;
  ASSERT_NE(out.find(enterAlternate), std::string::npos);
  EXPECT_LT(out.rfind(leaveAlternate + resetCursorAndAttributes), shown);
  EXPECT_TRUE(sameTermios(terminal.initialTermios(), terminal.slaveTermios()));
  EXPECT_FALSE(terminal.altScreenActive());
  EXPECT_NE(terminal.screenText().find(message), std::string::npos) << terminal.screenText();
}

}  // namespace
}  // namespace rt::e2e
