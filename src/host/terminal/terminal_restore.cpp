#include "terminal_restore.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include "monotonic_clock.h"
#include "restore_system.h"
#include "terminal_signals.h"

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

constexpr int noKeyboardMode = -1;

// Bytes for the terminal and how many of them it has taken. The bytes are written before their
// length, and only with the signals held, so that a handler that cuts in, or the guardian after
// a kill at any moment, sees exactly what went out and sends no byte twice. (The one moment it
// cannot see, between a write's return and the count of it, is a few instructions long.)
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

// The undo steps, newest first, in two copies: a push writes the new whole into the copy not in
// use and then makes it the one in use with a single store, so that a process killed in the
// middle of a push leaves whole steps behind, the new ones or the old ones.
struct UndoSteps {
  Outgoing copies[2];
  std::atomic<int> inUse{0};

  Outgoing& current() { return copies[inUse]; }
};

// What a restore needs, in one place: shared with the guardian once shareRestoreState has run.
struct RestoreState {
  int inputFd = -1;
  int outputFd = -1;
  termios settings{};
  // The terminal's path and device, to open it again once it is hung up; no path when unknown.
  char path[64] = {};
  dev_t device = 0;
  std::atomic<int> keyboardMode{noKeyboardMode};
  // The keyboard mode of a hung-up console that a restore could not put back for want of the
  // right to the console: the guardian puts it back from a session of its own.
  std::atomic<bool> keyboardModeOwed{false};
  Outgoing owed;  // the rest of a switch, ahead of everything else
  UndoSteps undo;
  std::atomic<bool> givenBack{false};
  std::atomic<bool> restored{false};
  std::atomic<std::int64_t> restoreStarted{0};
  std::atomic<bool> unreadDropped{false};
};

RestoreState ownState;
RestoreState* state = &ownState;
const RestoreSystem* sys = &realRestoreSystem();

// This process's own descriptor of a hung-up console, opened again by its path; none until then.
int reopenedFd = -1;

int inputFd() { return reopenedFd >= 0 ? reopenedFd : state->inputFd; }
int outputFd() { return reopenedFd >= 0 ? reopenedFd : state->outputFd; }

// Once the terminal is hung up (its session's leader gone, a hang-up asked for), every call on
// the descriptors the process has fails with EIO; the console opened again by its path takes
// the rest of the restore. Only a Linux console the program took the keyboard of, a device that
// stays the same one (a pseudo-terminal's number may be another's by now), and once.
bool reopenConsole() {
  if (reopenedFd >= 0 || state->keyboardMode == noKeyboardMode || state->path[0] == '\0') {
    return false;
  }
  reopenedFd = sys->openConsole(state->path, state->device, false);
  return reopenedFd >= 0;
}

enum class Progress { Done, Blocked, Gone };

// Sends what the terminal takes now of `out`, without waiting.
Progress sendNow(Outgoing& out) {
  while (!out.done()) {
    SignalsHeld held;
    const std::size_t sent = out.sent;
    const ssize_t written = sys->write(outputFd(), out.bytes + sent, out.length - sent);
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

// Sends `out` within the restore's time; false when the terminal is gone or took too long.
bool sendForRestore(Outgoing& out) {
  const std::int64_t started = state->restoreStarted;
  for (;;) {
    const Progress progress = sendNow(out);
    if (progress == Progress::Done) return true;
    if (progress == Progress::Gone) {
      // A hung-up console takes the rest on a descriptor opened anew.
      if (errno == EIO && reopenConsole()) continue;
      return false;
    }
    const std::int64_t now = sys->now();
    // Output stopped by flow control takes nothing even after the drop: given up.
    if (now >= started + 2 * restoreWaitMicros) return false;
    if (now >= started + restoreWaitMicros && !state->unreadDropped.exchange(true)) {
      // Pictures the terminal never read are of no use now; dropping them makes room.
      sys->dropUnreadOutput(outputFd());
      continue;
    }
    sys->waitForRoom(outputFd(), started + (state->unreadDropped ? 2 : 1) * restoreWaitMicros);
  }
}

void putKeyboardModeBack() {
  const int mode = state->keyboardMode;
  if (mode == noKeyboardMode) return;
  bool back = sys->setKeyboardMode(inputFd(), mode) == 0;
  if (!back && errno == EIO && reopenConsole()) back = sys->setKeyboardMode(inputFd(), mode) == 0;
  // Refused on the console opened anew, which is no longer this process's controlling terminal.
  state->keyboardModeOwed = !back && reopenedFd >= 0;
}

// Right away, not after the output drains: a terminal that reads nothing must not hold the
// settings back. Unread keys are dropped, so that they do not reach the shell as stray text.
void putSettingsBack() {
  for (;;) {
    if (sys->setSettings(inputFd(), state->settings) == 0) break;
    if (errno == EINTR) continue;
    if (errno == EIO && reopenConsole()) continue;
    break;
  }
  sys->dropUnreadInput(inputFd());
}

// The restore from wherever the one in progress got to: each byte is sent once, whichever of
// the main flow, the handlers that cut into one another and the guardian sends it.
void finishRestore() {
  if (sendForRestore(state->owed)) sendForRestore(state->undo.current());
  // Keys as characters again before the settings, which would otherwise be applied to key
  // codes.
  putKeyboardModeBack();
  putSettingsBack();
  state->restored = true;
}

}  // namespace

bool shareRestoreState() {
  void* memory = ::mmap(nullptr, sizeof(RestoreState), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return false;
  RestoreState* shared = new (memory) RestoreState;
  // Taken over before any mode is switched on: what is remembered so far, no undo step yet.
  shared->inputFd = state->inputFd;
  shared->outputFd = state->outputFd;
  shared->settings = state->settings;
  std::memcpy(shared->path, state->path, sizeof shared->path);
  shared->device = state->device;
  shared->keyboardMode = state->keyboardMode.load();
  state = shared;
  return true;
}

void rememberTerminal(int inputFd, int outputFd, const termios& settings) {
  state->inputFd = inputFd;
  state->outputFd = outputFd;
  state->settings = settings;
  // Kept from the start: once the terminal is hung up, its path is the way back to it.
  if (!sys->terminalPath(inputFd, state->path, sizeof state->path, state->device)) {
    state->path[0] = '\0';
  }
}

void rememberKeyboardMode(int mode) { state->keyboardMode = mode; }

void pushTerminalUndo(std::string_view bytes) {
  const int inUse = state->undo.inUse;
  const Outgoing& old = state->undo.copies[inUse];
  Outgoing& next = state->undo.copies[1 - inUse];
  const std::size_t length = old.length;
  if (length + bytes.size() > sizeof next.bytes) return;
  std::memcpy(next.bytes, bytes.data(), bytes.size());
  std::memcpy(next.bytes + bytes.size(), old.bytes, length);
  next.sent = 0;
  next.length = length + bytes.size();
  state->undo.inUse = 1 - inUse;
}

bool sendSwitch(std::string_view bytes) {
  if (state->givenBack) return false;
  Outgoing& owed = state->owed;
  if (owed.done()) {
    owed.clear();
    const ssize_t written = sys->write(state->outputFd, bytes.data(), bytes.size());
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

bool terminalOwed() { return !state->owed.done(); }

bool payOwedBytes() {
  if (state->owed.done()) return true;
  // A terminal that is gone shows up at the next ordinary write.
  return sendNow(state->owed) != Progress::Blocked;
}

ssize_t writeAtOnce(int fd, const char* data, std::size_t length) {
  SignalsHeld held;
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

void waitForRoom(int fd, std::optional<std::int64_t> deadline) {
  int timeout = -1;
  if (deadline) {
    const std::int64_t left = *deadline - monotonicMicros();
    if (left <= 0) return;
    timeout = static_cast<int>((left + 999) / 1000);
  }
  pollfd output{fd, POLLOUT, 0};
  (void)::poll(&output, 1, timeout);
}

void restoreTerminal() {
  if (state->inputFd < 0) return;
  const int savedErrno = errno;
  const std::int64_t now = sys->now();
  const bool first = !state->givenBack.exchange(true);
  std::int64_t unset = 0;
  state->restoreStarted.compare_exchange_strong(unset, now);
  // A restore that this call cut into is finished here: the process may end right after.
  if (first || !state->restored) finishRestore();
  errno = savedErrno;
}

bool linuxConsoleTaken() { return state->keyboardMode != noKeyboardMode; }

bool consoleKeyboardModeOwed() { return state->keyboardModeOwed; }

void putBackHungUpConsolesKeyboardMode() {
  if (!state->keyboardModeOwed) return;
  const int fd = sys->openConsole(state->path, state->device, true);
  if (fd < 0) return;
  if (sys->setKeyboardMode(fd, state->keyboardMode) == 0) state->keyboardModeOwed = false;
  sys->dropUnreadInput(fd);
  sys->closeConsole(fd, true);
}

void endForTerminalGone() {
  restoreTerminal();
  std::_Exit(1);
}

bool terminalGivenBack() { return state->givenBack; }

void reclaimTerminal() {
  SignalsHeld held;
  // Nothing to start afresh when no restore has begun: the undo steps still stand.
  if (!state->givenBack) return;
  state->owed.clear();
  state->undo.current().clear();
  state->restored = false;
  state->restoreStarted = 0;
  state->unreadDropped = false;
  state->givenBack = false;
}

void useRestoreSystem(const RestoreSystem& system) { sys = &system; }

void forgetTerminal() {
  if (reopenedFd >= 0) sys->closeConsole(reopenedFd, false);
  reopenedFd = -1;
  ownState.~RestoreState();
  state = new (&ownState) RestoreState;
}

}  // namespace rt
