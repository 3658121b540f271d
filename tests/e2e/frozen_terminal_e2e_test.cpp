// A terminal that stops reading (paused by its user, a stuck link) never holds the program: a
// termination signal ends it within a second whatever it was doing, and once the terminal reads
// again it finds itself put back.
#include <signal.h>
#include <sys/syscall.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "e2e/process_state.h"
#include "e2e/reaction_session.h"
#include "e2e/session_case.h"
#include "e2e/terminal_bytes.h"

namespace rt::e2e {
namespace {

// Freezes the terminal, takes up all its room for output and makes the program draw a whole
// picture (each resize is a redraw, which goes out as far as the terminal takes it; the echo of
// a typed key then waits for the rest to go first), which finds none.
bool fillTheTerminal(ReactionSession& session, pid_t program) {
  session.freeze(true);
  session.fillOutputRoom();
  for (int i = 0; i < 100; ++i) {
    session.resize(i % 2 == 0 ? 24 : 25, 80);
    session.pumpFor(10ms);
    session.send("x");
    session.pumpFor(10ms);
    // Still blocked in a write a moment later, as a write to a full terminal is: not a write
    // that was about to finish.
    if (inSyscall(program, SYS_write) &&
        !session.waitFor([&] { return !inSyscall(program, SYS_write); }, 50ms)) {
      return true;
    }
  }
  return false;
}

bool fillTheTerminal(ReactionSession& session) { return fillTheTerminal(session, session.pid()); }

// Signals the program and returns how long it took to end.
std::chrono::milliseconds endBy(ReactionSession& session, int signal) {
  const auto start = std::chrono::steady_clock::now();
  kill(session.pid(), signal);
  session.waitFor([&] { return session.hasExited(); }, 10s);
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start);
}

// The terminal reads again and finds the settings, the main screen and the cursor as they were,
// the keyboard flags of both screens popped.
void expectPutBackOnceRead(ReactionSession& session) {
  session.freeze(false);
  session.pumpFor(300ms);
  EXPECT_TRUE(session.output().ends_with(kittyPutBack));
  expectPutBack(session);
}

TEST(FrozenTerminalEndToEnd, ATerminationSignalEndsTheProgramWithinASecond) {
  for (int signal : {SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(strsignal(signal));
    ReactionSession session(kittyTerminal());
    ASSERT_TRUE(session.reachMenu()) << session.screenText();
    ASSERT_TRUE(fillTheTerminal(session));
    EXPECT_LT(endBy(session, signal), 1s);
    EXPECT_EQ(session.exitSignal(), signal);
    expectPutBackOnceRead(session);
  }
}

// A stop hands the terminal back and takes it again at once (nobody could continue this
// program); the restore and the switch back to the program's screen both meet a full terminal.
TEST(FrozenTerminalEndToEnd, AStopAndAResumeIntoAFullTerminalHoldNothingBack) {
  ReactionSession session(kittyTerminal());
  ASSERT_TRUE(session.reachMenu()) << session.screenText();
  ASSERT_TRUE(fillTheTerminal(session));
  kill(session.pid(), SIGTSTP);
  ASSERT_TRUE(fillTheTerminal(session));
  EXPECT_LT(endBy(session, SIGTERM), 1s);
  EXPECT_EQ(session.exitSignal(), SIGTERM);
  expectPutBackOnceRead(session);
}

// A kill -9 while the program's own restore waits for a terminal that reads nothing leaves the
// rest of that restore to the guardian, which finishes it. The restore waits a fraction of a
// second: a session in which the kill came too late (the program had ended by itself) is tried
// again.
TEST(FrozenTerminalEndToEnd, AKill9DuringTheProgramsOwnRestoreIsFinishedByTheGuardian) {
  for (int attempt = 1; attempt <= 10; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    ReactionSession session(kittyTerminal());
    ASSERT_TRUE(session.reachMenu()) << session.screenText();
    ASSERT_NE(guardianOf(session.pid()), 0);
    ASSERT_TRUE(fillTheTerminal(session));
    kill(session.pid(), SIGTERM);
    // The restore's wait for room, a poll; the host's own waits are ppoll and write.
    if (!session.waitFor([&] { return inSyscall(session.pid(), SYS_poll); }, 1s)) continue;
    kill(session.pid(), SIGKILL);
    ASSERT_TRUE(session.waitFor(
        [&] { return session.hasExited() && processesWith(3, session.pid()).empty(); }, 5s));
    if (session.exitSignal() != SIGKILL) continue;
    expectPutBackOnceRead(session);
    return;
  }
  FAIL() << "no kill -9 came while the program's restore waited";
}

// A restore long after a stop and resume waits for a terminal that reads nothing as long as the
// first restore would: its time counts from its own start, not from the stop's. The gap, longer
// than the restore's whole wait, is what is tried here.
TEST(FrozenTerminalEndToEnd, ARestoreLongAfterAStopAndResumeStillWaitsForTheTerminal) {
  ReactionSession session(kittyTerminal());
  ASSERT_TRUE(session.reachMenu()) << session.screenText();
  // Given back and taken again at once: nobody could continue this program.
  kill(session.pid(), SIGTSTP);
  ASSERT_TRUE(session.waitFor(
      [&] { return count(session.output(), leaveAlternate) == 1 && session.altScreenActive(); },
      5s));
  ASSERT_TRUE(session.waitForRow(5, menuText)) << session.screenText();
  session.pumpFor(600ms);
  ASSERT_TRUE(fillTheTerminal(session));
  EXPECT_LT(endBy(session, SIGTERM), 1s);
  EXPECT_EQ(session.exitSignal(), SIGTERM);
  expectPutBackOnceRead(session);
}

// The same from a shell with job control: stopped, then `fg` while the terminal reads nothing.
TEST(FrozenTerminalEndToEnd, FgIntoAFullTerminalHoldsNothingBack) {
  ReactionSession session("set -m; \"$0\"; read line; fg >/dev/null 2>&1", kittyTerminal());
  ASSERT_TRUE(session.reachMenu()) << session.screenText();
  const pid_t program = session.foregroundProcessGroup();
  ASSERT_NE(program, session.pid());
  ASSERT_TRUE(fillTheTerminal(session, program));
  kill(-program, SIGTSTP);
  ASSERT_TRUE(session.waitFor([&] { return session.foregroundProcessGroup() != program; }, 5s));
  session.send("\r");  // the shell's `read`, then `fg`
  ASSERT_TRUE(session.waitFor([&] { return session.foregroundProcessGroup() == program; }, 5s));
  ASSERT_TRUE(fillTheTerminal(session, program));
  const auto start = std::chrono::steady_clock::now();
  kill(program, SIGTERM);
  // The shell reaps it; until then it is a zombie, and kill(0) still finds it.
  ASSERT_TRUE(session.waitFor([&] { return !running(program); }, 10s));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  expectPutBackOnceRead(session);
}

}  // namespace
}  // namespace rt::e2e
