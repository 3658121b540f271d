#include "restore_guardian.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include "terminal_restore.h"

namespace rt {

namespace {

// What the guardian is called in a list of processes, and what `pkill reaction-test` leaves be.
constexpr char guardianName[] = "reaction-guard";

// Sent to the guardian once the program's process has ended altogether; held, and only waited
// for.
constexpr int programGoneSignal = SIGUSR1;

// The signals that a terminal, a shell or a stop sends to a process group, and SIGPIPE: none of
// them may end or stop the guardian, which ends only when the program has. Every other signal
// takes its default action, none of the program's handlers (a guardian killed that way leaves
// the program running as before). SIGTTOU ignored also lets it write to and set the terminal
// from outside the foreground process group, where it is once the shell has taken the terminal
// back.
void takeTheGuardiansSignals() {
  static constexpr int ignoredSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGPIPE,
                                           SIGTSTP, SIGTTIN, SIGTTOU, SIGWINCH};
  for (int signal = 1; signal < NSIG; ++signal) {
    const bool ignore = std::find(std::begin(ignoredSignals), std::end(ignoredSignals), signal) !=
                        std::end(ignoredSignals);
    std::signal(signal, ignore ? SIG_IGN : SIG_DFL);
  }
  sigset_t held;
  sigemptyset(&held);
  sigaddset(&held, programGoneSignal);
  sigprocmask(SIG_SETMASK, &held, nullptr);
}

// The field of /proc/self/stat numbered `number` (from 1, as the manual counts them), 0 when it
// cannot be read.
unsigned long statField(int number) {
  char text[1024] = {};
  const int fd = ::open("/proc/self/stat", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  const ssize_t length = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (length <= 0) return 0;
  // The name, field 2, may hold spaces and parentheses: the fields after it follow its last ')'.
  const char* at = std::strrchr(text, ')');
  for (int field = 2; at != nullptr && field < number; ++field) at = std::strchr(at + 1, ' ');
  return at != nullptr ? std::strtoul(at + 1, nullptr, 10) : 0;
}

// A fork shows the program's name and command line: the guardian takes its own, in the name
// and over the command line's strings, so that what ends the program by its name or its command
// line (`pkill reaction-test`, `pkill -f reaction-test`) passes the guardian over, and it is
// left to put the terminal back.
void nameTheGuardian() {
#if defined(__linux__)
  ::prctl(PR_SET_NAME, guardianName, 0, 0, 0);
  // The command line's strings, from the start of the first to the end of the last: fields 48
  // and 49.
  const unsigned long start = statField(48);
  const unsigned long end = statField(49);
  if (start == 0 || end <= start) return;
  char* const strings = reinterpret_cast<char*>(start);
  const std::size_t room = end - start;
  std::memset(strings, 0, room);
  std::memcpy(strings, guardianName, std::min(room - 1, sizeof guardianName - 1));
#endif
}

// The program closes the pipe a moment before its process has ended; a program that leads the
// session of a Linux console hangs the console up in that moment, and the restore must come after
// the hang-up, so that it finds the console as the hang-up leaves it. The signal comes when the
// program is gone and the guardian has another parent; a second at the most. Anywhere else the
// restore goes at once: a shell told of the program's end at the same moment would otherwise
// draw its prompt before the restore, on the program's screen.
void waitUntilTheProgramIsGone(pid_t program) {
  if (::getsid(0) != program || !linuxConsoleTaken()) return;
  sigset_t gone;
  sigemptyset(&gone);
  sigaddset(&gone, programGoneSignal);
  const timespec most{1, 0};
  while (::getppid() == program) {
    if (::sigtimedwait(&gone, nullptr, &most) < 0 && errno != EINTR) return;
  }
}

// After a hang-up, the right to a console's keyboard mode belongs to the process whose
// controlling terminal it is: a helper in a session of its own takes the console as its
// controlling terminal, puts the mode back and lets it go. The guardian leads a process group
// and so cannot start a session itself.
void putTheHungUpConsoleBack() {
  if (!consoleKeyboardModeOwed()) return;
  const pid_t helper = ::fork();
  if (helper == 0) {
    if (::setsid() >= 0) putBackHungUpConsolesKeyboardMode();
    ::_exit(0);
  }
  while (helper > 0 && ::waitpid(helper, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// Every descriptor but the terminal's and the pipe's is closed, the log file first among them:
// the guardian must hold nothing open that someone waits to see closed.
void closeAllBut(int a, int b, int c) {
  int kept[] = {a, b, c};
  std::sort(std::begin(kept), std::end(kept));
  int from = 0;
  for (int fd : kept) {
    for (; from < fd; ++from) ::close(from);
    from = fd + 1;
  }
#if defined(__linux__)
  if (::close_range(static_cast<unsigned>(from), ~0U, 0) == 0) return;
#endif
  const long limit = ::sysconf(_SC_OPEN_MAX);
  const int last = static_cast<int>(std::clamp<long>(limit, from, 1 << 16));
  for (; from < last; ++from) ::close(from);
}

[[noreturn]] void guard(int inputFd, int outputFd, int programEnded, pid_t program) {
  takeTheGuardiansSignals();
  closeAllBut(inputFd, outputFd, programEnded);
  // Out of the program's process group: a signal to the whole group (kill -9 %1 from the shell,
  // Ctrl-C in a shell that leaves the settings cooked) reaches the program alone.
  ::setpgid(0, 0);
  nameTheGuardian();
#if defined(__linux__)
  ::prctl(PR_SET_PDEATHSIG, programGoneSignal, 0, 0, 0);
#endif
  // The one wait: the program writes nothing, and the read returns when its end of the pipe
  // closes, as its process ends. A read that fails tells nothing of the program: no restore,
  // which could cut into one still running.
  char byte = 0;
  for (;;) {
    const ssize_t got = ::read(programEnded, &byte, 1);
    if (got == 0) break;
    if (got < 0 && errno != EINTR) ::_exit(1);
  }
  waitUntilTheProgramIsGone(program);
  restoreTerminal();
  putTheHungUpConsoleBack();
  ::_exit(0);
}

}  // namespace

void startRestoreGuardian(int inputFd, int outputFd) {
  if (!shareRestoreState()) return;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return;
  const pid_t program = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[1]);
    guard(inputFd, outputFd, fds[0], program);
  }
  ::close(fds[0]);
  // The write end stays open, unused, for as long as the program lives.
  if (pid < 0) ::close(fds[1]);
}

}  // namespace rt
