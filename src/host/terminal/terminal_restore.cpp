#include "terminal_restore.h"

#include "terminal_host.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/kd.h>
#endif

#include "monotonic_clock.h"

namespace rt {

namespace {

static_assert(std::atomic<bool>::is_always_lock_free, "signal handlers need lock-free flags");
static_assert(std::atomic<std::size_t>::is_always_lock_free,
              "signal handlers need lock-free counts");
static_assert(std::atomic<std::int64_t>::is_always_lock_free,
              "signal handlers need a lock-free time");

// A terminal that takes no bytes of the restore is waited for this long; then the output it has
// not read is dropped, and after as long again the restore gives the bytes up. Together well
// under a second, so that a termination signal still ends the program at once.
constexpr std::int64_t restoreWaitMicros = 200'000;

// Bytes for the terminal and how many of them it has taken. Only written with the signals held,
// so that a handler that cuts in sees exactly what went out and sends no byte twice.
struct Outgoing {
  char bytes[512] = {};
  std::atomic<std::size_t> length{0};
  std::atomic<std::size_t> sent{0};

  bool done() const { return sent >= length; }
  void clear() {
    length = 0;
    sent = 0;
  }
};

// The little state the signal handlers need; nothing else in the program is global.
struct RestoreState {
  int inputFd = -1;
  int outputFd = -1;
  termios settings{};
  std::atomic<int> keyboardMode{-1};  // none: not a Linux console's keyboard taken
  Outgoing owed;                      // the rest of a switch, ahead of everything else
  Outgoing undo;
  std::atomic<bool> givenBack{false};
  std::atomic<bool> restored{false};
  std::atomic<std::int64_t> restoreStarted{0};
  std::atomic<bool> unreadDropped{false};
  int wakeFd = -1;
  std::atomic<bool> breakRequested{false};
  std::atomic<bool> resized{false};
  std::atomic<bool> resumed{false};
  std::atomic<unsigned> resumes{0};
  int heldDepth = 0;  // SignalsHeld scopes; the main flow's alone
};

RestoreState restoreState;

// What setLastWords was given, for the fatal-signal handler. Only written with the signals held.
struct KeptWords {
  char text[512] = {};
  std::atomic<std::size_t> length{0};
};

KeptWords lastWords;

// Never waits: a terminal that reads nothing must not keep the process from ending.
void sayLastWords() {
  const std::size_t length = lastWords.length;
  std::size_t said = 0;
  while (said < length) {
    const ssize_t written = writeAtOnce(STDERR_FILENO, lastWords.text + said, length - said);
    if (written <= 0) return;
    said += static_cast<std::size_t>(written);
  }
}

// The signals that only the process itself can raise, by a fault or by abort(): never held,
// since the kernel ends the process without a handler when one of them comes while held.
constexpr int crashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT};

// Every other signal whose default action ends the process.
const int endingSignals[] = {
    SIGTERM,   SIGHUP,  SIGQUIT, SIGPIPE,   SIGALRM, SIGUSR1,
    SIGUSR2,   SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

sigset_t asynchronousSignals() {
  sigset_t set;
  sigfillset(&set);
  for (int signal : crashSignals) sigdelset(&set, signal);
  return set;
}

// Holds every signal but the crash signals for one short step; usable inside a handler.
class StepHeld {
 public:
  StepHeld() {
    const sigset_t held = asynchronousSignals();
    sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  ~StepHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  StepHeld(const StepHeld&) = delete;
  StepHeld& operator=(const StepHeld&) = delete;

 private:
  sigset_t previous_;
};

enum class Progress { Done, Blocked, Gone };

// Sends what the terminal takes now of `out`, without waiting.
Progress sendNow(Outgoing& out) {
  while (!out.done()) {
    StepHeld held;
    const std::size_t sent = out.sent;
    const ssize_t written = writeAtOnce(restoreState.outputFd, out.bytes + sent, out.length - sent);
    if (written > 0) {
      out.sent = sent + static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EAGAIN) {
      return Progress::Blocked;
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else {
      return Progress::Gone;
    }
  }
  return Progress::Done;
}

// Returns when the terminal takes bytes again, or at `deadline`.
void waitForRoom(std::int64_t deadline) {
  const std::int64_t left = deadline - monotonicMicros();
  if (left <= 0) return;
  pollfd output{restoreState.outputFd, POLLOUT, 0};
  (void)::poll(&output, 1, static_cast<int>((left + 999) / 1000));
}

// Sends `out` within the restore's time; false when the terminal is gone or took too long.
bool sendForRestore(Outgoing& out) {
  const std::int64_t started = restoreState.restoreStarted;
  for (;;) {
    const Progress progress = sendNow(out);
    if (progress == Progress::Done) return true;
    if (progress == Progress::Gone) return false;
    const std::int64_t now = monotonicMicros();
    if (now >= started + 2 * restoreWaitMicros) return false;
    if (now >= started + restoreWaitMicros && !restoreState.unreadDropped.exchange(true)) {
      // Pictures the terminal never read are of no use now; dropping them makes room.
      tcflush(restoreState.outputFd, TCOFLUSH);
      continue;
    }
    waitForRoom(started + (restoreState.unreadDropped ? 2 : 1) * restoreWaitMicros);
  }
}

// The restore from wherever the one in progress got to: each byte is sent once, whichever of
// the main flow and the handlers that cut into one another sends it.
void finishRestore() {
  if (sendForRestore(restoreState.owed)) sendForRestore(restoreState.undo);
#ifdef __linux__
  // A console keyboard left in medium-raw mode would give the shell key codes for text.
  if (const int mode = restoreState.keyboardMode; mode >= 0) {
    ::ioctl(restoreState.inputFd, KDSKBMODE, mode);
  }
#endif
  // Right away, not after the output drains: a terminal that reads nothing must not hold the
  // settings back. Unread keys are dropped, so that they do not reach the shell as stray text.
  while (tcsetattr(restoreState.inputFd, TCSANOW, &restoreState.settings) != 0 && errno == EINTR) {
  }
  tcflush(restoreState.inputFd, TCIFLUSH);
  restoreState.restored = true;
}

void wake() {
  const char byte = 0;
  // A full pipe needs no further byte: a wake-up is waiting in it already.
  if (restoreState.wakeFd >= 0 && ::write(restoreState.wakeFd, &byte, 1) < 0) {
  }
}

void install(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal, &action, nullptr);
}

bool ignored(int signal) {
  struct sigaction current {};
  return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void onNoticeSignal(int signal) {
  const int savedErrno = errno;
  if (signal == SIGINT) restoreState.breakRequested = true;
  if (signal == SIGWINCH) restoreState.resized = true;
  if (signal == SIGCONT) {
    restoreState.resumed = true;
    ++restoreState.resumes;
  }
  wake();
  errno = savedErrno;
}

void onFatalSignal(int signal) {
  restoreTerminal();
  sayLastWords();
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
  ++restoreState.resumes;
  wake();
  errno = savedErrno;
}

std::terminate_handler previousTerminate = nullptr;

// The message of an uncaught exception must land on the shell's screen, after the restore.
[[noreturn]] void restoreThenTerminate() {
  restoreTerminal();
  if (previousTerminate != nullptr) previousTerminate();
  std::abort();
}

// The fatal-signal handler's own stack: a stack overflow leaves none to run on.
alignas(16) char signalStack[64 * 1024];

void useSignalStack() {
  stack_t stack{};
  stack.ss_sp = signalStack;
  stack.ss_size = sizeof signalStack;
  sigaltstack(&stack, nullptr);
}

}  // namespace

void rememberTerminal(int inputFd, int outputFd, const termios& settings) {
  restoreState.inputFd = inputFd;
  restoreState.outputFd = outputFd;
  restoreState.settings = settings;
}

void rememberKeyboardMode(int mode) { restoreState.keyboardMode = mode; }

void pushTerminalUndo(std::string_view bytes) {
  Outgoing& undo = restoreState.undo;
  const std::size_t length = undo.length;
  if (length + bytes.size() > sizeof undo.bytes) return;
  std::memmove(undo.bytes + bytes.size(), undo.bytes, length);
  std::memcpy(undo.bytes, bytes.data(), bytes.size());
  undo.length = length + bytes.size();
}

bool sendSwitch(std::string_view bytes) {
  if (restoreState.givenBack) return false;
  Outgoing& owed = restoreState.owed;
  if (owed.done()) {
    owed.clear();
    const ssize_t written = writeAtOnce(restoreState.outputFd, bytes.data(), bytes.size());
    // A terminal that is gone shows up at the next ordinary write.
    if (written > 0) bytes.remove_prefix(static_cast<std::size_t>(written));
    if (written < 0 && errno != EAGAIN && errno != EINTR) return true;
  }
  // Switches are a few dozen bytes; the buffer holds many.
  const std::size_t length = owed.length;
  const std::size_t kept = std::min(bytes.size(), sizeof owed.bytes - length);
  std::memcpy(owed.bytes + length, bytes.data(), kept);
  owed.length = length + kept;
  return true;
}

bool terminalOwed() { return !restoreState.owed.done(); }

bool payOwedBytes() {
  if (restoreState.owed.done()) return true;
  // A terminal that is gone shows up at the next ordinary write.
  return sendNow(restoreState.owed) != Progress::Blocked;
}

ssize_t writeAtOnce(int fd, const char* data, std::size_t length) {
  StepHeld held;
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return -1;
  const bool blocking = (flags & O_NONBLOCK) == 0;
  if (blocking) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  ssize_t written = 0;
  do {
    written = ::write(fd, data, length);
  } while (written < 0 && errno == EINTR);
  const int savedErrno = errno;
  if (blocking) fcntl(fd, F_SETFL, flags);
  errno = savedErrno;
  return written;
}

void restoreTerminal() {
  if (restoreState.inputFd < 0) return;
  const int savedErrno = errno;
  const std::int64_t now = monotonicMicros();
  const bool first = !restoreState.givenBack.exchange(true);
  std::int64_t unset = 0;
  restoreState.restoreStarted.compare_exchange_strong(unset, now);
  // A restore that this call cut into is finished here: the process may end right after.
  if (first || !restoreState.restored) finishRestore();
  errno = savedErrno;
}

bool terminalGivenBack() { return restoreState.givenBack; }

void reclaimTerminal() {
  StepHeld held;
  // Nothing to start afresh when no restore has begun: the undo steps still stand.
  if (!restoreState.givenBack) return;
  restoreState.owed.clear();
  restoreState.undo.clear();
  restoreState.restored = false;
  restoreState.restoreStarted = 0;
  restoreState.unreadDropped = false;
  restoreState.givenBack = false;
}

void installTerminalSignalHandlers(int wakeFd) {
  restoreState.wakeFd = wakeFd;
  useSignalStack();
  install(SIGINT, onNoticeSignal, SA_RESTART);
  install(SIGWINCH, onNoticeSignal, SA_RESTART);
  install(SIGCONT, onNoticeSignal, SA_RESTART);
  // Not restarted: a write cut short by a stop must come back, so that the rest of the picture
  // does not land on the shell's screen.
  install(SIGTSTP, onStopSignal, 0);
  const int fatalFlags = SA_RESETHAND | SA_NODEFER | SA_ONSTACK;
  for (int signal : crashSignals) install(signal, onFatalSignal, fatalFlags);
  // A signal ignored from the start (nohup's SIGHUP) does not end the process: it stays ignored.
  for (int signal : endingSignals) {
    if (!ignored(signal)) install(signal, onFatalSignal, fatalFlags);
  }
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
    if (!ignored(signal)) install(signal, onFatalSignal, fatalFlags);
  }
  previousTerminate = std::set_terminate(restoreThenTerminate);
}

void setLastWords(std::string_view text) {
  StepHeld held;
  const std::size_t length = std::min(text.size(), sizeof lastWords.text);
  // A crash signal is not held: it finds either no words or the whole of the new ones.
  lastWords.length = 0;
  if (length == 0) return;  // empty words may come without any bytes behind them
  std::memcpy(lastWords.text, text.data(), length);
  lastWords.length = length;
}

SignalNotices takeSignalNotices() {
  return SignalNotices{restoreState.breakRequested.exchange(false),
                       restoreState.resized.exchange(false), restoreState.resumed.exchange(false)};
}

unsigned resumeCount() { return restoreState.resumes; }

SignalsHeld::SignalsHeld() {
  const sigset_t held = asynchronousSignals();
  sigprocmask(SIG_BLOCK, &held, &previous_);
  ++restoreState.heldDepth;
}

SignalsHeld::~SignalsHeld() {
  --restoreState.heldDepth;
  sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

bool SignalsHeld::active() { return restoreState.heldDepth > 0; }

}  // namespace rt
