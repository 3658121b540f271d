#include "host/terminal_restore.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <unistd.h>

namespace rt {

namespace {

// The little state the signal handlers need; nothing else in the program is global.
struct RestoreState {
  int fd = -1;
  termios settings{};
  bool haveSettings = false;
  char undo[256] = {};
  std::size_t undoLength = 0;
  int notifyFd = -1;
};

RestoreState restoreState;

void writeQuietly(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(fd, data, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // the terminal is gone; nothing more to do
    data += written;
    length -= static_cast<std::size_t>(written);
  }
}

void notify(char notice) {
  const int savedErrno = errno;
  if (restoreState.notifyFd >= 0) (void)::write(restoreState.notifyFd, &notice, 1);
  errno = savedErrno;
}

void onNotifyingSignal(int signal) {
  notify(signal == SIGINT ? breakNotice : signal == SIGWINCH ? resizeNotice : continueNotice);
}

void onFatalSignal(int signal) {
  restoreTerminal();
  // The handler was installed to run once: the default action now ends the process.
  ::raise(signal);
}

void onStopSignal(int) {
  const int savedErrno = errno;
  restoreTerminal();
  std::signal(SIGTSTP, SIG_DFL);
  ::raise(SIGTSTP);
  // Continued: the host switches its modes on again when it reads the notice.
  std::signal(SIGTSTP, onStopSignal);
  notify(continueNotice);
  errno = savedErrno;
}

void install(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal, &action, nullptr);
}

}  // namespace

void rememberTerminalSettings(int fd, const termios& settings) {
  restoreState.fd = fd;
  restoreState.settings = settings;
  restoreState.haveSettings = true;
}

void pushTerminalUndo(std::string_view bytes) {
  if (restoreState.undoLength + bytes.size() > sizeof restoreState.undo) return;
  std::memmove(restoreState.undo + bytes.size(), restoreState.undo, restoreState.undoLength);
  std::memcpy(restoreState.undo, bytes.data(), bytes.size());
  restoreState.undoLength += bytes.size();
}

void clearTerminalUndo() { restoreState.undoLength = 0; }

void restoreTerminal() {
  if (restoreState.fd < 0) return;
  writeQuietly(restoreState.fd, restoreState.undo, restoreState.undoLength);
  // Unread keys are dropped, so that they do not reach the shell as stray text.
  if (restoreState.haveSettings) tcsetattr(restoreState.fd, TCSAFLUSH, &restoreState.settings);
}

void installTerminalSignalHandlers(int notifyFd) {
  restoreState.notifyFd = notifyFd;
  install(SIGINT, onNotifyingSignal, SA_RESTART);
  install(SIGWINCH, onNotifyingSignal, SA_RESTART);
  install(SIGCONT, onNotifyingSignal, SA_RESTART);
  install(SIGTSTP, onStopSignal, SA_RESTART);
  for (int signal : {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    install(signal, onFatalSignal, SA_RESETHAND);
  }
}

}  // namespace rt
