#include "terminal_restore.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace rt {

namespace {

static_assert(std::atomic<bool>::is_always_lock_free, "signal handlers need lock-free flags");

// The little state the signal handlers need; nothing else in the program is global.
struct RestoreState {
  int inputFd = -1;
  int outputFd = -1;
  termios settings{};
  char undo[256] = {};
  std::size_t undoLength = 0;
  std::atomic<bool> givenBack{false};
  int wakeFd = -1;
  std::atomic<bool> breakRequested{false};
  std::atomic<bool> resized{false};
  std::atomic<bool> resumed{false};
};

RestoreState restoreState;

constexpr int heldSignals[] = {SIGINT, SIGWINCH, SIGCONT, SIGTSTP, SIGTERM, SIGHUP, SIGQUIT};
constexpr int fatalSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

sigset_t heldSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : heldSignals) sigaddset(&set, signal);
  return set;
}

void writeQuietly(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(fd, data, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // the terminal is gone; nothing more to do
    data += written;
    length -= static_cast<std::size_t>(written);
  }
}

void wake() {
  const char byte = 0;
  if (restoreState.wakeFd >= 0) (void)::write(restoreState.wakeFd, &byte, 1);
}

void install(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal, &action, nullptr);
}

void onNoticeSignal(int signal) {
  const int savedErrno = errno;
  if (signal == SIGINT) restoreState.breakRequested = true;
  if (signal == SIGWINCH) restoreState.resized = true;
  if (signal == SIGCONT) restoreState.resumed = true;
  wake();
  errno = savedErrno;
}

void onFatalSignal(int signal) {
  restoreTerminal();
  // Installed to run once and not deferred: the default action now ends the process.
  ::raise(signal);
}

void onStopSignal(int) {
  const int savedErrno = errno;
  restoreTerminal();
  // Stop for real: the default action, let through at once.
  install(SIGTSTP, SIG_DFL, 0);
  ::raise(SIGTSTP);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  // Running again, continued or never stopped (an orphaned process group ignores the stop).
  install(SIGTSTP, onStopSignal, 0);
  restoreState.resumed = true;
  wake();
  errno = savedErrno;
}

}  // namespace

void rememberTerminal(int inputFd, int outputFd, const termios& settings) {
  restoreState.inputFd = inputFd;
  restoreState.outputFd = outputFd;
  restoreState.settings = settings;
}

void pushTerminalUndo(std::string_view bytes) {
  if (restoreState.undoLength + bytes.size() > sizeof restoreState.undo) return;
  std::memmove(restoreState.undo + bytes.size(), restoreState.undo, restoreState.undoLength);
  std::memcpy(restoreState.undo, bytes.data(), bytes.size());
  restoreState.undoLength += bytes.size();
}

void restoreTerminal() {
  // Held, so that a signal cannot restore a second time in the middle of this one.
  const sigset_t held = heldSet();
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &held, &previous);
  if (restoreState.inputFd >= 0 && !restoreState.givenBack.exchange(true)) {
    writeQuietly(restoreState.outputFd, restoreState.undo, restoreState.undoLength);
    restoreState.undoLength = 0;
    // Unread keys are dropped, so that they do not reach the shell as stray text.
    while (tcsetattr(restoreState.inputFd, TCSAFLUSH, &restoreState.settings) != 0 &&
           errno == EINTR) {
    }
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

bool terminalGivenBack() { return restoreState.givenBack; }

void reclaimTerminal() { restoreState.givenBack = false; }

void installTerminalSignalHandlers(int wakeFd) {
  restoreState.wakeFd = wakeFd;
  install(SIGINT, onNoticeSignal, SA_RESTART);
  install(SIGWINCH, onNoticeSignal, SA_RESTART);
  install(SIGCONT, onNoticeSignal, SA_RESTART);
  // Not restarted: a write cut short by a stop must come back, so that the rest of the picture
  // does not land on the shell's screen.
  install(SIGTSTP, onStopSignal, 0);
  for (int signal : fatalSignals) install(signal, onFatalSignal, SA_RESETHAND | SA_NODEFER);
}

SignalNotices takeSignalNotices() {
  return SignalNotices{restoreState.breakRequested.exchange(false),
                       restoreState.resized.exchange(false), restoreState.resumed.exchange(false)};
}

SignalsHeld::SignalsHeld() {
  const sigset_t held = heldSet();
  sigprocmask(SIG_BLOCK, &held, &previous_);
}

SignalsHeld::~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace rt
