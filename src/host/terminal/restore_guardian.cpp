#include "restore_guardian.h"

#include <algorithm>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include "terminal_restore.h"

namespace rt {

namespace {

// What the guardian is called in a list of processes, and what `pkill reaction-test` leaves be.
constexpr char guardianName[] = "reaction-guard";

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
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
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

[[noreturn]] void guard(int inputFd, int outputFd, int programEnded) {
  takeTheGuardiansSignals();
  closeAllBut(inputFd, outputFd, programEnded);
  // Out of the program's process group: a signal to the whole group (kill -9 %1 from the shell,
  // Ctrl-C in a shell that leaves the settings cooked) reaches the program alone.
  ::setpgid(0, 0);
#if defined(__linux__)
  ::prctl(PR_SET_NAME, guardianName, 0, 0, 0);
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
  restoreTerminal();
  ::_exit(0);
}

}  // namespace

void startRestoreGuardian(int inputFd, int outputFd) {
  if (!shareRestoreState()) return;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[1]);
    guard(inputFd, outputFd, fds[0]);
  }
  ::close(fds[0]);
  // The write end stays open, unused, for as long as the program lives.
  if (pid < 0) ::close(fds[1]);
}

}  // namespace rt
