// The guardian: after a kill -9, which no handler sees, the terminal comes back all the same, in
// well under a second and with no process left; while the program runs the guardian sleeps, adds
// no byte to an ordinary end, and its own death changes nothing for the program.
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "e2e/level_screens.h"
#include "e2e/process_state.h"
#include "e2e/reaction_session.h"
#include "e2e/session_case.h"
#include "e2e/terminal_bytes.h"

namespace rt::e2e {
namespace {

std::string processName(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(file, name);
  return name;
}

// The command line as `pkill -f` matches it: the arguments with a space between each two.
std::string commandLine(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline");
  std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::replace(line.begin(), line.end(), '\0', ' ');
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// The terminal as the program found it: settings, main screen, cursor and its style, the
// keyboard flags of both screens, and nothing of the program's left on the screen or running.
// A program killed before it touched the cursor's style leaves none set.
void expectAllPutBack(const ReactionSession& session) {
  expectTerminalPutBack(session);
  EXPECT_TRUE(session.cursorStyle() == reportedCursorStyle || session.cursorStyle() == -1)
      << session.cursorStyle();
  EXPECT_EQ(session.kittyStackDepth(false), 0);
  EXPECT_EQ(session.kittyStackDepth(true), 0);
  EXPECT_EQ(session.kittyPopsOfAnEmptyStack(), 0);
  for (int row = 1; row <= session.rows(); ++row) {
    EXPECT_EQ(session.rowText(row), blankRow(session.columns())) << "row " << row;
  }
  EXPECT_EQ(processesWith(3, session.pid()), std::vector<pid_t>{});
}

// Whether, within `timeout`, the program has ended, nobody holds the terminal open, and no
// process of its session is left (a process closes its files a moment before it has ended).
bool allGone(ReactionSession& session, std::chrono::milliseconds timeout) {
  return session.waitFor(
      [&] { return session.waitClosed(0ms) && processesWith(3, session.pid()).empty(); }, timeout);
}

// Kills the program with SIGKILL; the terminal must be back, and closed by everyone, within a
// second.
void killAndExpectPutBack(ReactionSession& session) {
  ASSERT_NE(guardianOf(session.pid()), 0);
  kill(session.pid(), SIGKILL);
  ASSERT_TRUE(allGone(session, 1s)) << session.screenText();
  EXPECT_EQ(session.exitSignal(), SIGKILL);
  expectAllPutBack(session);
}

bool farewellShown(const ReactionSession& session) {
  return session.screenText().find("wonderful gift") != std::string::npos;
}

struct Moment {
  const char* name;
  // Brings a session at its menu (reached unless `fromStart`) to the moment; whether it came.
  std::function<bool(ReactionSession&)> reach;
  bool fromStart = false;
};

const Moment moments[] = {
    {"the banner", [](ReactionSession& s) { return s.waitForText(1, 35, "VORNEX", 5s); }, true},
    {"the menu, with keys typed",
     [](ReactionSession& s) {
       s.send("12");
       return s.waitForRow(5, menuText + "12");
     }},
    {"the farewell's first pause, on a cleared screen",
     [](ReactionSession& s) {
       s.send("q\r");
       return s.waitForRow(5, "");
     }},
    {"a level's wait for its key",
     [](ReactionSession& s) { return s.startLevel("1") && waitForSquare(s).row != 0; }},
    {"the help",
     [](ReactionSession& s) {
       s.send("h\r");
       return s.waitForRow(5, helpRow5);
     }},
    {"the farewell",
     [](ReactionSession& s) {
       s.send("q\r");
       return s.waitFor([&] { return farewellShown(s); }, 5s);
     }},
    {"stopped by SIGSTOP, which no handler sees",
     [](ReactionSession& s) {
       kill(s.pid(), SIGSTOP);
       return s.waitFor([&] { return statFields(s.pid()).at(0) == "T"; }, 5s);
     }},
};

TEST(GuardianEndToEnd, AKill9AtEveryMomentPutsTheTerminalBackWithinASecond) {
  for (const bool kitty : {false, true}) {
    for (const Moment& moment : moments) {
      SCOPED_TRACE(std::string(moment.name) + (kitty ? ", kitty" : ", legacy"));
      ReactionSession session(kitty ? kittyTerminal() : Options{});
      if (!moment.fromStart) {
        ASSERT_TRUE(session.reachMenu()) << session.screenText();
      }
      ASSERT_TRUE(moment.reach(session)) << session.screenText();
      killAndExpectPutBack(session);
    }
  }
}

// A program stopped with SIGTSTP has given the terminal back itself; a kill then leaves it so,
// adding nothing.
TEST(GuardianEndToEnd, AKill9AfterTheProgramGaveTheTerminalBackAddsNothing) {
  ReactionSession session("set -m; \"$0\"; read line", kittyTerminal());
  ASSERT_TRUE(session.reachMenu()) << session.screenText();
  const pid_t program = session.foregroundProcessGroup();
  const pid_t guardian = guardianOf(program);
  ASSERT_NE(guardian, 0);
  kill(program, SIGTSTP);
  ASSERT_TRUE(session.waitFor([&] { return session.foregroundProcessGroup() != program; }, 5s));
  session.pumpFor(100ms);
  const std::string before = session.output();
  kill(program, SIGKILL);
  ASSERT_TRUE(session.waitFor([&] { return !running(program) && !running(guardian); }, 1s));
  session.pumpFor(100ms);
  EXPECT_EQ(session.output(), before);
  EXPECT_TRUE(sameTermios(session.initialTermios(), session.slaveTermios()));
  EXPECT_FALSE(session.altScreenActive());
  EXPECT_EQ(session.kittyStackDepth(false), 0);
}

// `kill -9 %1` from a shell with job control kills the job's whole process group: the guardian
// has a group of its own, and puts the terminal back from outside the foreground group.
TEST(GuardianEndToEnd, AKill9OfTheProgramsWholeProcessGroupPutsTheTerminalBack) {
  ReactionSession session("set -m; \"$0\"; read line", kittyTerminal());
  ASSERT_TRUE(session.reachMenu()) << session.screenText();
  const pid_t program = session.foregroundProcessGroup();
  ASSERT_NE(program, session.pid());
  const pid_t guardian = guardianOf(program);
  ASSERT_NE(guardian, 0);
  EXPECT_NE(statFields(guardian).at(2), std::to_string(program));
  kill(-program, SIGKILL);
  ASSERT_TRUE(session.waitFor([&] { return !running(program) && !running(guardian); }, 1s));
  session.pumpFor(100ms);
  EXPECT_TRUE(sameTermios(session.initialTermios(), session.slaveTermios()));
  EXPECT_FALSE(session.altScreenActive());
  EXPECT_TRUE(session.cursorVisible());
  EXPECT_EQ(session.cursorStyle(), reportedCursorStyle);
  EXPECT_EQ(session.kittyStackDepth(false), 0);
  EXPECT_EQ(session.kittyStackDepth(true), 0);
  EXPECT_EQ(session.screenText().find("VORNEX"), std::string::npos) << session.screenText();
}

// While the program runs, through a test, the help and a resize, the guardian sleeps in its one
// read and wakes not once; it holds the terminal and its pipe and nothing else, the log file
// least of all.
TEST(GuardianEndToEnd, TheGuardianSleepsInOneReadHoldingOnlyTheTerminal) {
  const std::filesystem::path log = std::filesystem::temp_directory_path() /
                                    ("guardian-log-" + std::to_string(getpid()) + ".csv");
  std::filesystem::remove(log);
  ReactionSession session("exec \"$0\" --log " + log.string(), kittyTerminal());
  ASSERT_TRUE(session.reachMenu()) << session.screenText();
  const pid_t guardian = guardianOf(session.pid());
  ASSERT_NE(guardian, 0);
  EXPECT_EQ(processName(guardian), "reaction-guard");
  const long wakeUps = voluntaryWakeUps(guardian);
  ASSERT_TRUE(session.startLevel("1"));
  ASSERT_NE(waitForSquare(session).row, 0) << session.screenText();
  session.pumpFor(100ms);
  session.send("x");
  ASSERT_TRUE(session.waitFor([&] { return session.rowText(20).find("You reacted in") == 0; }, 5s))
      << session.screenText();
  session.send("x");
  ASSERT_TRUE(session.waitForRow(5, menuText, 10s)) << session.screenText();
  session.resize(24, 80);
  session.resize(25, 80);
  session.send("h\r");
  ASSERT_TRUE(session.waitForRow(5, helpRow5)) << session.screenText();
  EXPECT_EQ(voluntaryWakeUps(guardian), wakeUps);
  EXPECT_TRUE(inSyscall(guardian, SYS_read));
  std::vector<std::string> held;
  for (const auto& fd :
       std::filesystem::directory_iterator("/proc/" + std::to_string(guardian) + "/fd")) {
    held.push_back(std::filesystem::read_symlink(fd.path()).string());
  }
  ASSERT_EQ(held.size(), 3u);
  std::sort(held.begin(), held.end());
  EXPECT_TRUE(held[0].starts_with("/dev/pts/")) << held[0];
  EXPECT_EQ(held[0], held[1]);
  EXPECT_TRUE(held[2].starts_with("pipe:")) << held[2];
  std::filesystem::remove(log);
}

// After an ordinary end and an ending signal the output is what the program itself sent, and the
// guardian is gone with it.
TEST(GuardianEndToEnd, AnOrdinaryEndLeavesTheGuardianNothingToDo) {
  for (const int signal : {0, SIGTERM}) {
    SCOPED_TRACE(signal);
    ReactionSession session(kittyTerminal());
    ASSERT_TRUE(session.reachMenu()) << session.screenText();
    if (signal != 0) {
      kill(session.pid(), signal);
    } else {
      session.send("q\r");
      ASSERT_TRUE(session.waitFor([&] { return farewellShown(session); }, 5s));
      session.pressUntilExit("x");
    }
    ASSERT_TRUE(allGone(session, 5s));
    EXPECT_EQ(session.exitSignal(), signal);
    EXPECT_EQ(count(session.output(), leaveAlternate), 1u);
    EXPECT_EQ(count(session.output(), popKitty), 2u);
    EXPECT_TRUE(session.output().ends_with(kittyPutBack));
    expectAllPutBack(session);
  }
}

// What ends the program by its name or its command line (`pkill -9 -f reaction-test`, here
// narrowed to this one program) passes the guardian over, which has a name and a command line of
// its own: it is left to put the terminal back.
TEST(GuardianEndToEnd, AKillByTheProgramsCommandLinePassesTheGuardianOver) {
  const std::filesystem::path log = std::filesystem::temp_directory_path() /
                                    ("guardian-pkill-" + std::to_string(getpid()) + ".csv");
  ReactionSession session("exec \"$0\" --log " + log.string(), kittyTerminal());
  ASSERT_TRUE(session.reachMenu()) << session.screenText();
  const pid_t guardian = guardianOf(session.pid());
  ASSERT_NE(guardian, 0);
  EXPECT_EQ(commandLine(guardian), "reaction-guard");
  EXPECT_TRUE(commandLine(session.pid()).ends_with("reaction-test --log " + log.string()));
  const std::string kill = "pkill -9 -f -- 'reaction-test --log " + log.string() + "$'";
  ASSERT_EQ(std::system(kill.c_str()), 0) << kill;
  ASSERT_TRUE(allGone(session, 1s)) << session.screenText();
  EXPECT_EQ(session.exitSignal(), SIGKILL);
  expectAllPutBack(session);
  std::filesystem::remove(log);
}

// A guardian that dies leaves the program as it was: it plays on, and puts the terminal back
// itself at the end.
TEST(GuardianEndToEnd, AKilledGuardianLeavesTheProgramRunningAsBefore) {
  ReactionSession session(kittyTerminal());
  ASSERT_TRUE(session.reachMenu()) << session.screenText();
  const pid_t guardian = guardianOf(session.pid());
  ASSERT_NE(guardian, 0);
  kill(guardian, SIGKILL);
  session.pumpFor(100ms);
  session.send("ab");
  ASSERT_TRUE(session.waitForRow(5, menuText + "ab")) << session.screenText();
  kill(session.pid(), SIGTERM);
  ASSERT_TRUE(allGone(session, 5s));
  EXPECT_EQ(session.exitSignal(), SIGTERM);
  EXPECT_TRUE(session.output().ends_with(kittyPutBack));
  expectAllPutBack(session);
}

// Output stopped by flow control takes nothing, not even once the unread output is dropped: the
// restore gives its bytes up in well under a second and still puts the settings back, the
// program's own after SIGTERM as the guardian's after a kill -9.
TEST(GuardianEndToEnd, OutputStoppedByFlowControlHoldsNoRestoreBack) {
  for (const int signal : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(strsignal(signal));
    ReactionSession session(kittyTerminal());
    ASSERT_TRUE(session.reachMenu()) << session.screenText();
    session.stopOutput(true);
    // All the room for output taken, then a redraw (a resize) and the echo of a key behind it,
    // which find none.
    session.fillOutputRoom();
    const auto blockedInAWrite = [&] {
      for (int i = 0; i < 100; ++i) {
        session.resize(i % 2 == 0 ? 24 : 25, 80);
        session.send("x");
        if (session.waitFor([&] { return inSyscall(session.pid(), SYS_write); }, 50ms)) {
          return true;
        }
      }
      return false;
    };
    ASSERT_TRUE(blockedInAWrite());
    kill(session.pid(), signal);
    ASSERT_TRUE(session.waitFor(
        [&] { return session.hasExited() && processesWith(3, session.pid()).empty(); }, 1s));
    EXPECT_EQ(session.exitSignal(), signal);
    EXPECT_TRUE(sameTermios(session.initialTermios(), session.slaveTermios()));
    session.stopOutput(false);
    EXPECT_TRUE(session.waitClosed(1s));
  }
}

int killRuns() {
  const char* runs = std::getenv("REACTION_STRESS_RUNS");
  return runs != nullptr && std::atoi(runs) > 0 ? 4 * std::atoi(runs) : 16;
}

// A kill -9 at a random moment: in the start-up, at the menu, in a test or the help, while keys,
// resizes and signals come, even in the middle of the program's own restore. Seeded, so that a
// failing run can be replayed; REACTION_STRESS_RUNS makes more of them.
TEST(GuardianEndToEnd, AKill9AtRandomMomentsAlwaysPutsTheTerminalBack) {
  static const char* const keys[] = {"1\r", "2\r", "3\r", "h\r", "a", "l", " ", "\x1bOP", "\r"};
  static const int signals[] = {SIGWINCH, SIGCONT, SIGTSTP, SIGINT, SIGTERM, SIGSTOP};
  const int runs = killRuns();
  for (int run = 1; run <= runs; ++run) {
    SCOPED_TRACE("seed " + std::to_string(run));
    std::mt19937 random(static_cast<unsigned>(run));
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    ReactionSession session(pick(2) == 0 ? kittyTerminal() : Options{});
    const auto killAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(pick(3000));
    while (std::chrono::steady_clock::now() < killAt && !session.hasExited()) {
      const int what = pick(8);
      if (what < 5) session.send(keys[pick(static_cast<int>(std::size(keys)))]);
      if (what == 5) session.resize(20 + pick(11), 60 + pick(41));
      if (what == 6 && pick(4) == 0)
        kill(session.pid(), signals[pick(static_cast<int>(std::size(signals)))]);
      session.pumpFor(std::chrono::milliseconds(pick(40)));
    }
    session.resize(25, 80);
    // Now and then right after an ending signal, into the program's own restore. A program that
    // has ended and been reaped gets no signal: its process id may be another's by now.
    if (!session.hasExited()) {
      if (pick(4) == 0) kill(session.pid(), SIGTERM);
      kill(session.pid(), SIGKILL);
    }
    ASSERT_TRUE(allGone(session, 1s)) << session.screenText();
    expectTerminalPutBack(session);
    EXPECT_EQ(session.kittyStackDepth(false), 0);
    EXPECT_EQ(session.kittyStackDepth(true), 0);
  }
}

}  // namespace
}  // namespace rt::e2e
