// The program on a real Linux virtual console, with the console's own keyboard: key codes as the
// keyboard gives them in medium-raw mode, the screen read from the console's cell memory, and
// the keyboard mode and the terminal's settings as they were after every way out. The tests use
// /dev/tty20 to /dev/tty29 (two that share one take turns); without them, or without root, they
// are skipped and say why.
#include <fcntl.h>
#include <linux/kd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/level_screens.h"
#include "e2e/process_state.h"
#include "e2e/reaction_session.h"
#include "e2e/virtual_console.h"
#include "support/known_rows.h"
#include "support/scratch_folder.h"

namespace rt::e2e {
namespace {

using namespace keyCodes;
using test::bannerColors1;
using test::bannerColors2;
using test::menuColors;

#define SKIP_WITHOUT_CONSOLE(number) \
  if (const auto reason = VirtualConsole::unavailable(number)) GTEST_SKIP() << *reason

const std::string shiftTap = tap(leftShift);

// The program started on the console and at its menu, each pause ended by a lone Shift.
void startAtMenu(VirtualConsole& console) {
  ASSERT_TRUE(console.start()) << "the program did not take the keyboard";
  ASSERT_TRUE(console.reachMenu(shiftTap)) << console.rowText(1);
}

// After the program's end: its status, and the console as it was before it.
void expectLeftAsFound(VirtualConsole& console, int status) {
  EXPECT_EQ(console.waitExit(), status);
  EXPECT_EQ(console.keyboardMode(), console.modeFound());
  EXPECT_TRUE(console.settingsKept());
}

std::string screenText(const VirtualConsole& console) {
  std::string text;
  for (const std::string& row : console.allRows()) text += row + "\n";
  return text;
}

std::string typedRow(const std::string& typed) { return padded(menuText + typed); }

// Each picture of the start-up follows its Shift presses within 0.7 s, less than the shortest of
// the banner's pauses (1 s); a level's blank pause, one second at the least, ends as soon.
TEST(LinuxConsoleEndToEnd, LoneShiftPressesEndTheStartUpPausesAndALevelsBlankPause) {
  SKIP_WITHOUT_CONSOLE(20);
  VirtualConsole console(20);
  ASSERT_TRUE(console.start());
  ASSERT_TRUE(console.reachMenu(shiftTap, 700ms)) << console.rowText(1);
  EXPECT_EQ(console.rowText(1), bannerRow1);
  EXPECT_EQ(console.rowColors(1), test::paint(bannerColors1, 71, "v24.02.98", 4));
  EXPECT_EQ(console.rowText(2), bannerRow2);
  EXPECT_EQ(console.rowColors(2), bannerColors2);
  EXPECT_EQ(console.rowText(5), typedRow(""));  // the Shift presses typed nothing
  EXPECT_EQ(console.rowColors(5), menuColors);
  EXPECT_EQ(console.cursorColumn(), 62);
  console.send(tap(one) + tap(enter));
  ASSERT_TRUE(console.waitForRow(5, blankRow()));
  const auto squareShown = [&] {
    for (int row = 1; row <= 24; ++row) {
      if (console.rowText(row).find(block) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(console.pressUntil(shiftTap, squareShown, 700ms));
  console.send(tap(a));
  EXPECT_TRUE(
      console.waitFor([&] { return console.rowText(20).starts_with("You reacted in "); }, 5s))
      << console.rowText(20);
}

TEST(LinuxConsoleEndToEnd, ALoneShiftAtLevel2sSquareIsAnotherButton) {
  SKIP_WITHOUT_CONSOLE(21);
  VirtualConsole console(21);
  ASSERT_NO_FATAL_FAILURE(startAtMenu(console));
  console.send(tap(two) + tap(enter));
  ASSERT_TRUE(console.waitForRow(5, blankRow()));
  // Shift presses end the blank pause; the first one after the square answers it.
  EXPECT_TRUE(console.pressUntil(
      shiftTap, [&] { return console.rowText(20).find(anotherButton) != std::string::npos; }, 5s))
      << console.rowText(20);
  EXPECT_TRUE(console.rowText(20).starts_with("You reacted in ")) << console.rowText(20);
}

TEST(LinuxConsoleEndToEnd, LettersTypeWithShiftAndCapsLockAndTheConsoleKeepsTheLockFlag) {
  SKIP_WITHOUT_CONSOLE(22);
  VirtualConsole console(22);
  console.setLockFlags(0);
  ASSERT_NO_FATAL_FAILURE(startAtMenu(console));
  console.send(tap(a) + with(leftShift, tap(a)) + tap(capsLock));
  ASSERT_TRUE(console.waitForRow(5, typedRow("aA"))) << screenText(console);
  // Caps Lock comes after the letters: the row can show them before the program has taken it.
  const auto flagsAre = [&](unsigned flags) {
    return console.waitFor([&] { return console.lockFlags() == flags; }, 5s);
  };
  EXPECT_TRUE(flagsAre(LED_CAP)) << console.lockFlags();
  console.send(tap(a) + with(leftShift, tap(a)) + tap(q));
  EXPECT_TRUE(console.waitForRow(5, typedRow("aAAaQ"))) << console.rowText(5);
  console.send(tap(capsLock) + tap(q));
  EXPECT_TRUE(console.waitForRow(5, typedRow("aAAaQq"))) << console.rowText(5);
  EXPECT_TRUE(flagsAre(0)) << console.lockFlags();
}

// The kernel's keymap is shared by all consoles: the two entries go back whatever the outcome.
TEST(LinuxConsoleEndToEnd, TheConsolesOwnKeymapSaysWhatAKeyTypes) {
  SKIP_WITHOUT_CONSOLE(23);
  VirtualConsole console(23);
  std::vector<KeymapChange::Entry> swapped;
  for (int table : {0, 1}) {
    swapped.push_back({table, y, KeymapChange::symbolAt(console.device(), table, z)});
    swapped.push_back({table, z, KeymapChange::symbolAt(console.device(), table, y)});
  }
  const KeymapChange germanYAndZ(console.device(), swapped);
  ASSERT_NO_FATAL_FAILURE(startAtMenu(console));
  console.send(tap(y) + tap(z) + with(leftShift, tap(y)));
  EXPECT_TRUE(console.waitForRow(5, typedRow("zyZ"))) << console.rowText(5);
}

TEST(LinuxConsoleEndToEnd, F1AndCtrlLeftInTheLineEditor) {
  SKIP_WITHOUT_CONSOLE(24);
  VirtualConsole console(24);
  ASSERT_NO_FATAL_FAILURE(startAtMenu(console));
  constexpr int d = 32, x = 45;
  console.send(tap(a) + tap(b) + tap(space) + tap(c) + tap(d));
  ASSERT_TRUE(console.waitForRow(5, typedRow("ab cd"))) << console.rowText(5);
  // Ctrl-Left to the start of the word; F1 ignored; x over the c.
  console.send(with(leftCtrl, tap(left)) + tap(f1) + tap(x));
  EXPECT_TRUE(console.waitForRow(5, typedRow("ab xd"))) << console.rowText(5);
  EXPECT_EQ(console.cursorColumn(), 62 + 4);
}

struct BreakCase {
  const char* name;
  std::string keys;   // after "ab" and two Lefts
  std::string typed;  // what row 5 then shows after the menu
};

// Ctrl-Break writes at the cursor; Ctrl-C first moves it to the end of the text.
TEST(LinuxConsoleEndToEnd, CtrlPauseAndCtrlCAtTheMenuBreakAndEndWithTheConsoleAsFound) {
  SKIP_WITHOUT_CONSOLE(25);
  const BreakCase cases[] = {
      {"Ctrl+Pause", with(leftCtrl, tap(pause)), "*Break*"},
      {"Ctrl-C", with(leftCtrl, tap(c)), "ab*Break*"},
  };
  for (const BreakCase& breakCase : cases) {
    SCOPED_TRACE(breakCase.name);
    VirtualConsole console(25);
    ASSERT_NO_FATAL_FAILURE(startAtMenu(console));
    console.send(tap(a) + tap(b) + tap(left) + tap(left));
    ASSERT_TRUE(console.waitFor([&] { return console.cursorColumn() == 62; }, 5s));
    console.send(breakCase.keys);
    EXPECT_TRUE(console.waitForRow(6, padded(hitAnyKey))) << console.rowText(6);
    EXPECT_EQ(console.rowText(5), typedRow(breakCase.typed));
    console.send(tap(space));
    expectLeftAsFound(console, 0);
  }
}

// Alt+F1 shows console 1 as the console itself would; shown again, the program's screen is
// whole and it goes on. The Alt let go on the other console is not held any more.
TEST(LinuxConsoleEndToEnd, AltF1SwitchesConsolesAndTheProgramGoesOnWhenShownAgain) {
  SKIP_WITHOUT_CONSOLE(27);
  VirtualConsole console(27);
  ASSERT_NO_FATAL_FAILURE(startAtMenu(console));
  console.send(tap(a));
  ASSERT_TRUE(console.waitForRow(5, typedRow("a")));
  ASSERT_TRUE(console.show(27));
  const std::vector<std::string> before = console.allRows();
  console.send(press(leftAlt) + tap(f1));
  EXPECT_TRUE(console.waitFor([] { return VirtualConsole::activeConsole() == 1; }, 5s))
      << VirtualConsole::activeConsole();
  ASSERT_TRUE(console.show(27));
  EXPECT_EQ(console.allRows(), before);
  console.send(tap(a));
  EXPECT_TRUE(console.waitForRow(5, typedRow("aa"))) << console.rowText(5);
}

struct WayOut {
  const char* name;
  int signal;  // 0: the farewell
  int status;  // as the shell reports it
};

TEST(LinuxConsoleEndToEnd, EveryWayOutPutsTheKeyboardModeAndTheSettingsBack) {
  SKIP_WITHOUT_CONSOLE(28);
  const WayOut ways[] = {
      {"farewell", 0, 0},
      {"SIGTERM", SIGTERM, 128 + SIGTERM},
      {"SIGHUP", SIGHUP, 128 + SIGHUP},
      {"SIGQUIT", SIGQUIT, 128 + SIGQUIT},
      {"SIGALRM", SIGALRM, 128 + SIGALRM},
      {"a crash", SIGSEGV, 128 + SIGSEGV},
  };
  for (const WayOut& way : ways) {
    SCOPED_TRACE(way.name);
    VirtualConsole console(28);
    ASSERT_NO_FATAL_FAILURE(startAtMenu(console));
    if (way.signal == 0) {
      console.send(tap(q) + tap(enter));
      ASSERT_TRUE(console.pressUntil(
          tap(space), [&] { return console.keyboardMode() == console.modeFound(); }, 10s));
    } else {
      ::kill(console.programPid(), way.signal);
    }
    expectLeftAsFound(console, way.status);
  }
}

// Started by a shell with job control, as from a prompt: a stop from outside gives the shell its
// keyboard back; `fg` gives it to the program again, which shows its screen whole.
TEST(LinuxConsoleEndToEnd, AStopGivesTheKeyboardBackAndFgTakesItAgain) {
  SKIP_WITHOUT_CONSOLE(26);
  VirtualConsole console(26);
  ASSERT_TRUE(console.start("set -m; \"$0\"; read line; fg"));
  ASSERT_TRUE(console.reachMenu(shiftTap));
  console.send(tap(a));
  ASSERT_TRUE(console.waitForRow(5, typedRow("a")));
  const std::vector<std::string> before = console.allRows();
  const pid_t program = console.programPid();
  ::kill(program, SIGTSTP);
  ASSERT_TRUE(console.waitFor([&] { return console.keyboardMode() == console.modeFound(); }, 5s));
  console.send("\n");  // a line for the shell's `read`, typed as the console's own text; then `fg`
  EXPECT_TRUE(console.waitFor([&] { return console.keyboardMode() == K_MEDIUMRAW; }, 5s));
  EXPECT_TRUE(console.waitFor([&] { return console.allRows() == before; }, 5s))
      << console.rowText(5);
  console.send(tap(a));
  EXPECT_TRUE(console.waitForRow(5, typedRow("aa"))) << console.rowText(5);
  ::kill(program, SIGTERM);
  expectLeftAsFound(console, 128 + SIGTERM);
}

// Without the right to the console's keyboard the program reads the console's bytes, as on any
// terminal: the console's own F1 (`ESC [ [ A`) ends the pauses, letters type. The console puts a
// key's sequence in at once, and what one read brings is one key: F1 at the menu's input types
// nothing (an Esc there would be followed by `[[A`).
TEST(LinuxConsoleEndToEnd, WithoutTheRightToTheKeyboardTheProgramReadsTheConsolesBytes) {
  SKIP_WITHOUT_CONSOLE(29);
  VirtualConsole console(29);
  ASSERT_TRUE(console.startWithoutTheRightToTheKeyboard());
  ASSERT_TRUE(console.reachMenu("\x1b[[A")) << screenText(console);
  console.send("\x1b[[A");
  console.send("ab");
  EXPECT_TRUE(console.waitForRow(5, typedRow("ab"))) << console.rowText(5);
  EXPECT_EQ(console.keyboardMode(), console.modeFound());
  ::kill(console.programPid(), SIGTERM);
  expectLeftAsFound(console, 128 + SIGTERM);
}

// After a kill the shell stays, as a person's does, until the test has seen the guardian end:
// the end of the shell, the session's leader, would hang the console up, and every descriptor
// of it with it, the guardian's among them, before the guardian had put the console back.
TEST(LinuxConsoleEndToEnd, AfterKill9TheGuardianPutsTheKeyboardModeAndTheSettingsBack) {
  SKIP_WITHOUT_CONSOLE(29);
  const test::ScratchFolder scratch{"console-kill"};
  const std::string go = (scratch.path() / "go").string();
  ASSERT_EQ(::mkfifo(go.c_str(), 0600), 0);
  VirtualConsole console(29);
  ASSERT_TRUE(console.start("\"$0\"; status=$?; read -r line <'" + go + "'; (exit $status)"))
      << "the program did not take the keyboard";
  ASSERT_TRUE(console.reachMenu(shiftTap)) << console.rowText(1);
  const pid_t program = console.programPid();
  const pid_t guardian = guardianOf(program);
  ASSERT_NE(guardian, 0);
  ::kill(program, SIGKILL);
  ASSERT_TRUE(console.waitFor([guardian] { return !running(guardian); }, 10s));
  // The shell goes on once its read has a writer.
  const bool letGo = console.waitFor(
      [&] {
        const int fd = ::open(go.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd < 0) return false;
        const bool written = ::write(fd, "\n", 1) == 1;
        ::close(fd);
        return written;
      },
      10s);
  ASSERT_TRUE(letGo);
  expectLeftAsFound(console, 128 + SIGKILL);
}

}  // namespace
}  // namespace rt::e2e
