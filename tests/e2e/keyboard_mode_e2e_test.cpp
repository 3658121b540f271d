// The keyboard mode found at start (the Linux console's) is put back by every restore, the
// guardian's included, before the settings. A pseudo-terminal has no keyboard mode and refuses
// the call, so the calls themselves are watched, through strace.
#include <signal.h>

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/process_state.h"
#include "e2e/pty_terminal.h"
#include "e2e/session_case.h"

namespace rt::e2e {
namespace {

using namespace std::chrono_literals;

struct Call {
  pid_t pid;
  std::string text;  // as strace writes it: "ioctl(0, KDSKBMODE, K_UNICODE) = ..."
};

std::vector<Call> tracedCalls(const std::filesystem::path& trace) {
  std::ifstream file(trace);
  std::vector<Call> calls;
  std::string line;
  while (std::getline(file, line)) {
    const std::size_t blank = line.find(' ');
    if (blank == std::string::npos) continue;
    calls.push_back({static_cast<pid_t>(std::stol(line.substr(0, blank))),
                     line.substr(line.find_first_not_of(' ', blank))});
  }
  return calls;
}

// What `pid` did to the terminal's keyboard mode and settings, in order: "mode K_UNICODE",
// "settings".
std::vector<std::string> restoreSteps(const std::vector<Call>& calls, pid_t pid) {
  std::vector<std::string> steps;
  for (const Call& call : calls) {
    if (call.pid != pid) continue;
    if (call.text.starts_with("ioctl(0, KDSKBMODE, ")) {
      steps.push_back("mode " + call.text.substr(20, call.text.find(')') - 20));
    } else if (call.text.starts_with("ioctl(0, ") &&
               call.text.find("TCSETS, ") != std::string::npos) {
      // strace may name the request by another of its meanings first ("... or TCSETS").
      steps.push_back("settings");
    }
  }
  return steps;
}

using Steps = std::vector<std::string>;

// Raw mode goes on at start; the mode and then the settings come back at the end, by the program
// itself after SIGTERM and by the guardian after SIGKILL, and by nobody else.
struct Ending {
  int signal;
  Steps byProgram;
  Steps byGuardian;
};

const Ending endings[] = {
    {SIGTERM, {"settings", "mode K_UNICODE", "settings"}, {}},
    {SIGKILL, {"settings"}, {"mode K_UNICODE", "settings"}},
};

TEST(KeyboardModeEndToEnd, EveryRestorePutsTheKeyboardModeBackBeforeTheSettings) {
  const std::filesystem::path trace = std::filesystem::temp_directory_path() /
                                      ("keyboard-mode-" + std::to_string(getpid()) + ".trace");
  for (const Ending& ending : endings) {
    SCOPED_TRACE(strsignal(ending.signal));
    std::filesystem::remove(trace);
    // K_UNICODE, 3: what a console in UTF-8 has at start.
    PtyTerminal terminal({"strace", "-f", "-qq", "-e", "trace=ioctl", "-e", "signal=none", "-o",
                          trace.string(), KEYBOARD_MODE_PROGRAM, "3"});
    ASSERT_TRUE(terminal.waitForText(1, 1, "K", 10s)) << terminal.screenText();
    const std::vector<pid_t> program = processesWith(1, terminal.pid());
    ASSERT_EQ(program.size(), 1u);
    const std::vector<pid_t> guardian = processesWith(1, program[0]);
    ASSERT_EQ(guardian.size(), 1u);
    kill(program[0], ending.signal);
    ASSERT_TRUE(terminal.waitClosed(10s));
    const std::vector<Call> calls = tracedCalls(trace);
    EXPECT_EQ(restoreSteps(calls, program[0]), ending.byProgram);
    EXPECT_EQ(restoreSteps(calls, guardian[0]), ending.byGuardian);
    EXPECT_TRUE(sameTermios(terminal.initialTermios(), terminal.slaveTermios()));
    EXPECT_FALSE(terminal.altScreenActive());
  }
}

}  // namespace
}  // namespace rt::e2e
