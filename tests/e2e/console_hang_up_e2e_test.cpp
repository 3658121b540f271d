// A Linux virtual console hung up under the program: the shell that runs it killed, a hang-up
// asked for, the program that leads the console's session killed with kill -9. Every descriptor
// open on the console gives EIO from then on; the program, or after a kill -9 its guardian, opens
// the console again and puts the keyboard mode and the settings back, so that the person at the
// console can type again. Each case runs with the right to configure terminals (root) and without
// it, where the console's keyboard is the program's only as its controlling terminal, as for a
// user logged in at the console. The tests use /dev/tty40 to /dev/tty42; without them, or without
// root, they are skipped and say why.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "e2e/process_state.h"
#include "e2e/virtual_console.h"

namespace rt::e2e {
namespace {

using namespace keyCodes;

#define SKIP_WITHOUT_CONSOLE(number) \
  if (const auto reason = VirtualConsole::unavailable(number)) GTEST_SKIP() << *reason

// Holds the console open from before the program to after its end, with settings of its own
// (the control characters echoed as they are), so that the settings found are not those a
// hang-up leaves, the kernel's defaults: a restore that puts nothing back shows. Closed last, it
// lets the console's settings go with it.
class SettingsHeld {
 public:
  explicit SettingsHeld(const std::string& device)
      : fd_(::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {
    termios settings{};
    if (fd_ < 0 || tcgetattr(fd_, &settings) != 0) return;
    settings.c_lflag &= ~static_cast<tcflag_t>(ECHOCTL);
    tcsetattr(fd_, TCSANOW, &settings);
  }
  ~SettingsHeld() {
    if (fd_ >= 0) ::close(fd_);
  }
  SettingsHeld(const SettingsHeld&) = delete;
  SettingsHeld& operator=(const SettingsHeld&) = delete;

 private:
  int fd_;
};

void hangUpTheConsole(const VirtualConsole& console) {
  const int fd = ::open(console.device().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ::ioctl(fd, TIOCVHANGUP);
  ::close(fd);
}

// With the right to the console's keyboard (root's), or without it.
struct Right {
  const char* name;
  const char* prefix;  // before the program's name in the shell's command
};

const Right rights[] = {
    {"as root", ""},
    {"without the right to configure terminals", "setpriv --bounding-set=-sys_tty_config "},
};

struct HangUp {
  const char* name;
  bool programLeads;  // the shell execs the program, which leads the console's session then
  void (*hangUp)(VirtualConsole& console, pid_t program);
};

// Starts the program at the menu on a console held with settings of its own, hangs the console
// up, and expects the keyboard mode and the settings as found once the program and its guardian
// are gone.
void expectPutBackAfter(int number, const HangUp& hangUp) {
  for (const Right& right : rights) {
    SCOPED_TRACE(right.name);
    VirtualConsole console(number);
    const SettingsHeld held(console.device());
    const std::string settings = console.settingsNow();
    const std::string program = std::string(right.prefix) + "\"$0\"";
    ASSERT_TRUE(console.start(hangUp.programLeads ? "exec " + program : program))
        << "the program did not take the keyboard";
    ASSERT_TRUE(console.reachMenu(tap(leftShift))) << console.rowText(1);
    ASSERT_EQ(console.settingsFound(), settings);
    const pid_t pid = hangUp.programLeads ? console.shellPid() : console.programPid();
    const pid_t guardian = guardianOf(pid);
    ASSERT_NE(guardian, 0);
    hangUp.hangUp(console, pid);
    // The guardian ends last, once it has put back what the program could not.
    EXPECT_TRUE(console.waitFor([&] { return !running(pid) && !running(guardian); }, 10s));
    EXPECT_EQ(console.keyboardMode(), console.modeFound());
    EXPECT_EQ(console.settingsNow(), settings);
  }
}

TEST(ConsoleHangUpEndToEnd, TheShellKilledUnderTheProgramLeavesTheKeyboardAndSettingsAsFound) {
  SKIP_WITHOUT_CONSOLE(40);
  const HangUp hangUps[] = {
      {"kill -9 of the shell", false,
       [](VirtualConsole& console, pid_t) { ::kill(console.shellPid(), SIGKILL); }},
      {"SIGHUP to the shell", false,
       [](VirtualConsole& console, pid_t) { ::kill(console.shellPid(), SIGHUP); }},
  };
  for (const HangUp& hangUp : hangUps) {
    SCOPED_TRACE(hangUp.name);
    expectPutBackAfter(40, hangUp);
  }
}

TEST(ConsoleHangUpEndToEnd, AHangUpOfTheConsoleLeavesTheKeyboardAndSettingsAsFound) {
  SKIP_WITHOUT_CONSOLE(41);
  expectPutBackAfter(41, {"TIOCVHANGUP", false,
                          [](VirtualConsole& console, pid_t) { hangUpTheConsole(console); }});
}

// As `openvt` or `exec reaction-test` from a login shell start it: the program's end hangs the
// console up, after its guardian has been woken.
TEST(ConsoleHangUpEndToEnd, AKill9OfTheSessionsLeaderLeavesTheKeyboardAndSettingsAsFound) {
  SKIP_WITHOUT_CONSOLE(42);
  expectPutBackAfter(42, {"kill -9 of the program leading the session", true,
                          [](VirtualConsole&, pid_t program) { ::kill(program, SIGKILL); }});
}

}  // namespace
}  // namespace rt::e2e
