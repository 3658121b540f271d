// The restore's waits and hand-overs on a clock and a terminal of the test's own: a terminal that
// reads nothing for a while is waited for, one that never reads again has its unread output
// dropped and then its undo bytes given up, a kill -9 in the middle of the program's restore
// leaves the rest to the guardian, a restore long after a stop and resume waits as long as the
// first, and a hung-up console is opened again by its path. Each row runs the program's restore
// and then the guardian's, as after the program's end.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "restore_system.h"
#include "terminal_restore.h"

namespace rt {
namespace {

constexpr std::int64_t ms = 1000;
constexpr std::int64_t never = std::numeric_limits<std::int64_t>::max();

constexpr int inheritedFd = 5;
constexpr int reopenedFd = 6;
constexpr int controllingFd = 7;
constexpr dev_t consoleDevice = 0x42c;
constexpr int keyboardModeFound = 3;

// A kill -9: the program's process ends where it is, in the middle of its restore.
struct Killed {};

// How the terminal behaves, and what it was given.
struct Terminal {
  // Takes no bytes from `frozenFrom` until `frozenUntil`, or until its unread output is dropped
  // (unless output is stopped by flow control: then not even that makes room).
  std::int64_t frozenFrom = never;
  std::int64_t frozenUntil = never;
  bool flowStopped = false;
  bool hungUp = false;            // the inherited descriptors give EIO
  bool console = false;           // a Linux console whose keyboard mode the program took
  bool rightToKeyboard = true;    // KDSKBMODE allowed without the console as controlling terminal
  std::int64_t killedAt = never;  // the program's restore is killed then

  std::int64_t now = 0;
  bool dropped = false;
  std::string received{};        // on the inherited descriptor
  std::string receivedAnew{};    // on the console opened again
  int settingsOn = -1;           // where the settings were put back
  int keyboardModeOn = -1;       // where the keyboard mode was put back
  bool controllingLetGo = true;  // every console opened as controlling terminal let go again

  bool takesNothing() const {
    return now >= frozenFrom && now < frozenUntil && (flowStopped || !dropped);
  }
};

Terminal terminal;

bool hungUp(int fd) { return fd == inheritedFd && terminal.hungUp; }

const RestoreSystem fakeSystem{
    .now = [] { return terminal.now; },
    .terminalPath =
        [](int, char* path, std::size_t size, dev_t& device) {
          std::strncpy(path, "/dev/tty44", size);
          device = consoleDevice;
          return true;
        },
    .write = [](int fd, const char* data, std::size_t length) -> ssize_t {
      if (hungUp(fd)) return errno = EIO, -1;
      if (fd == inheritedFd && terminal.takesNothing()) return errno = EAGAIN, -1;
      (fd == inheritedFd ? terminal.received : terminal.receivedAnew).append(data, length);
      return static_cast<ssize_t>(length);
    },
    .waitForRoom =
        [](int, std::int64_t deadline) {
          std::int64_t until = deadline;
          if (!terminal.flowStopped && terminal.frozenUntil > terminal.now) {
            until = std::min(until, terminal.frozenUntil);
          }
          if (terminal.killedAt > terminal.now && terminal.killedAt <= until) {
            terminal.now = terminal.killedAt;
            throw Killed{};
          }
          terminal.now = std::max(terminal.now, until);
        },
    .dropUnreadOutput = [](int) { terminal.dropped = true; },
    .setSettings =
        [](int fd, const termios&) {
          if (hungUp(fd)) return errno = EIO, -1;
          terminal.settingsOn = fd;
          return 0;
        },
    .dropUnreadInput = [](int) {},
    .setKeyboardMode =
        [](int fd, int mode) {
          if (hungUp(fd)) return errno = EIO, -1;
          if (fd == reopenedFd && !terminal.rightToKeyboard) return errno = EPERM, -1;
          if (mode == keyboardModeFound) terminal.keyboardModeOn = fd;
          return 0;
        },
    .openConsole =
        [](const char* path, dev_t device, bool controlling) {
          if (std::strcmp(path, "/dev/tty44") != 0 || device != consoleDevice) return -1;
          if (controlling) terminal.controllingLetGo = false;
          return controlling ? controllingFd : reopenedFd;
        },
    .closeConsole =
        [](int fd, bool controlling) {
          if (fd == controllingFd && controlling) terminal.controllingLetGo = true;
        },
};

const std::string undoBytes = "<leave the screen><pop the flags>";

// The program's restore (at `terminal.now`), cut short if it is killed, then the guardian's after
// the program's end.
void restoreThenGuard() {
  try {
    restoreTerminal();
  } catch (const Killed&) {
  }
  restoreTerminal();
  if (consoleKeyboardModeOwed()) putBackHungUpConsolesKeyboardMode();
}

// The program as at its menu: the terminal remembered, a mode switched on with its undo step.
void startProgram() {
  forgetTerminal();
  rememberTerminal(inheritedFd, inheritedFd, termios{});
  if (terminal.console) rememberKeyboardMode(keyboardModeFound);
  pushTerminalUndo(undoBytes);
}

struct RestoreCase {
  const char* name;
  Terminal terminal;
  // A stop and a resume at the start (the terminal given back and taken again), and the restore
  // this long after.
  std::int64_t restoreAfterResume = -1;
  // What the terminal got, and when the restores were over.
  std::string received;
  std::string receivedAnew;
  int settingsOn;
  int keyboardModeOn;
  bool dropped;
  std::int64_t endedAt;
};

const RestoreCase cases[] = {
    {"a terminal that reads: all at once", {}, -1, undoBytes, "", inheritedFd, -1, false, 0},
    {"a terminal that reads again after 0.1 s: waited for",
     {.frozenFrom = 0, .frozenUntil = 100 * ms},
     -1,
     undoBytes,
     "",
     inheritedFd,
     -1,
     false,
     100 * ms},
    {"a terminal that reads no more: its unread output dropped at 0.2 s",
     {.frozenFrom = 0},
     -1,
     undoBytes,
     "",
     inheritedFd,
     -1,
     true,
     200 * ms},
    {"output stopped by flow control: the bytes given up at 0.4 s, the settings back all the same",
     {.frozenFrom = 0, .flowStopped = true},
     -1,
     "",
     "",
     inheritedFd,
     -1,
     true,
     400 * ms},
    {"a kill -9 in the middle of the program's restore: the guardian finishes it",
     {.frozenFrom = 0, .frozenUntil = 150 * ms, .killedAt = 50 * ms},
     -1,
     undoBytes,
     "",
     inheritedFd,
     -1,
     false,
     150 * ms},
    {"a kill -9 while the program waits, then a terminal that reads no more: dropped at 0.2 s",
     {.frozenFrom = 0, .killedAt = 50 * ms},
     -1,
     undoBytes,
     "",
     inheritedFd,
     -1,
     true,
     200 * ms},
    {"a restore 10 s after a stop and resume: waited for as long as the first",
     {.frozenFrom = 10'000 * ms, .frozenUntil = 10'100 * ms},
     10'000 * ms,
     undoBytes,
     "",
     inheritedFd,
     -1,
     false,
     10'100 * ms},
    {"a restore 10 s after a stop and resume, the terminal reading no more: dropped 0.2 s later",
     {.frozenFrom = 10'000 * ms},
     10'000 * ms,
     undoBytes,
     "",
     inheritedFd,
     -1,
     true,
     10'200 * ms},
    {"a hung-up pseudo-terminal: nothing opened again",
     {.hungUp = true},
     -1,
     "",
     "",
     -1,
     -1,
     false,
     0},
    {"a hung-up console: opened again, the keyboard mode and the settings put back there",
     {.hungUp = true, .console = true},
     -1,
     "",
     undoBytes,
     reopenedFd,
     reopenedFd,
     false,
     0},
    {"a hung-up console without the right to its keyboard: the mode from a session of its own",
     {.hungUp = true, .console = true, .rightToKeyboard = false},
     -1,
     "",
     undoBytes,
     reopenedFd,
     controllingFd,
     false,
     0},
    {"a console that reads: the keyboard mode put back on the inherited descriptor",
     {.console = true},
     -1,
     undoBytes,
     "",
     inheritedFd,
     inheritedFd,
     false,
     0},
};

class TerminalRestore : public ::testing::Test {
 protected:
  void SetUp() override { useRestoreSystem(fakeSystem); }
  void TearDown() override {
    forgetTerminal();
    useRestoreSystem(realRestoreSystem());
  }
};

TEST_F(TerminalRestore, WaitsDropsGivesUpAndHandsOverAsEachTerminalAsks) {
  for (const RestoreCase& row : cases) {
    SCOPED_TRACE(row.name);
    terminal = row.terminal;
    // The rows' times count from the program's restore; a monotonic clock never reads 0.
    constexpr std::int64_t start = 1'000 * ms;
    for (std::int64_t* time : {&terminal.frozenFrom, &terminal.frozenUntil, &terminal.killedAt}) {
      if (*time != never) *time += start;
    }
    terminal.now = start;
    startProgram();
    if (row.restoreAfterResume >= 0) {
      restoreTerminal();  // the stop
      reclaimTerminal();  // running again: the modes switched on anew
      pushTerminalUndo(undoBytes);
      terminal.received.clear();
      terminal.now += row.restoreAfterResume;
    }
    restoreThenGuard();
    EXPECT_EQ(terminal.received, row.received);
    EXPECT_EQ(terminal.receivedAnew, row.receivedAnew);
    EXPECT_EQ(terminal.settingsOn, row.settingsOn);
    EXPECT_EQ(terminal.keyboardModeOn, row.keyboardModeOn);
    EXPECT_EQ(terminal.dropped, row.dropped);
    EXPECT_EQ(terminal.now - start, row.endedAt);
    EXPECT_TRUE(terminal.controllingLetGo);
    EXPECT_FALSE(consoleKeyboardModeOwed());
  }
}

// After a restore that finished, the guardian's adds nothing: not a byte twice.
TEST_F(TerminalRestore, ASecondRestoreAfterAFinishedOneSendsNothing) {
  terminal = Terminal{};
  terminal.now = 1'000 * ms;
  startProgram();
  restoreTerminal();
  terminal.received.clear();
  terminal.settingsOn = -1;
  restoreTerminal();
  EXPECT_EQ(terminal.received, "");
  EXPECT_EQ(terminal.settingsOn, -1);
}

}  // namespace
}  // namespace rt
