#include "terminal_signals.h"

#include "terminal_host.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>

#include <unistd.h>

#include "terminal_restore.h"

namespace rt {

namespace {

static_assert(std::atomic<bool>::is_always_lock_free, "signal handlers need lock-free flags");
static_assert(std::atomic<std::size_t>::is_always_lock_free,
              "signal handlers need lock-free counts");

// What the handlers note for the main flow; nothing else in the program is global but the
// restore's own state.
struct Notices {
  int wakeFd = -1;
  std::atomic<bool> breakRequested{false};
  std::atomic<bool> resized{false};
  std::atomic<bool> resumed{false};
  std::atomic<unsigned> resumes{0};
  int heldDepth = 0;  // SignalsHeld scopes; changed only with the signals held
};

Notices notices;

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

void wake() {
  const char byte = 0;
  // A full pipe needs no further byte: a wake-up is waiting in it already.
  if (notices.wakeFd >= 0 && ::write(notices.wakeFd, &byte, 1) < 0) {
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

void noteResume() {
  notices.resumed = true;
  ++notices.resumes;
}

void onNoticeSignal(int signal) {
  const int savedErrno = errno;
  if (signal == SIGINT) notices.breakRequested = true;
  if (signal == SIGWINCH) notices.resized = true;
  if (signal == SIGCONT) noteResume();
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
  noteResume();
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

void installTerminalSignalHandlers(int wakeFd) {
  notices.wakeFd = wakeFd;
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
  SignalsHeld held;
  const std::size_t length = std::min(text.size(), sizeof lastWords.text);
  // A crash signal is not held: it finds either no words or the whole of the new ones.
  lastWords.length = 0;
  if (length == 0) return;  // empty words may come without any bytes behind them
  std::memcpy(lastWords.text, text.data(), length);
  lastWords.length = length;
}

SignalNotices takeSignalNotices() {
  return SignalNotices{notices.breakRequested.exchange(false), notices.resized.exchange(false),
                       notices.resumed.exchange(false)};
}

unsigned resumeCount() { return notices.resumes; }

// A handler's holders are all gone again before the flow it cut into goes on, so the depth
// counts the main flow's alone whenever the main flow looks at it.
SignalsHeld::SignalsHeld() {
  const sigset_t held = asynchronousSignals();
  sigprocmask(SIG_BLOCK, &held, &previous_);
  ++notices.heldDepth;
}

SignalsHeld::~SignalsHeld() {
  --notices.heldDepth;
  sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

bool SignalsHeld::active() { return notices.heldDepth > 0; }

}  // namespace rt
