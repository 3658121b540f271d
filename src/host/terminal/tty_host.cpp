// The escape sequences this host sends are listed in escape_sequences.h.
#include "tty_host.h"

#include "terminal_host.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "escape_sequences.h"
#include "monotonic_clock.h"
#include "restore_guardian.h"
#include "terminal_restore.h"
#include "terminal_signals.h"
#include "terminfo_entry.h"

namespace rt {

namespace {

// Key events decoded and not yet taken by the console; a read adds at most one buffer's worth
// more.
constexpr std::size_t maxPendingEvents = 4096;

// Start-up queries asked again after a stop cut into them, at most this many times in all.
constexpr int maxQueryRounds = 3;

TerminalSize terminalSize(int fd) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0) return {};
  return TerminalSize{size.ws_row, size.ws_col};
}

void drain(int fd) {
  char bytes[64];
  while (::read(fd, bytes, sizeof bytes) > 0) {
  }
}

}  // namespace

bool haveTerminal() { return ::isatty(0) == 1 && ::isatty(1) == 1; }

std::unique_ptr<Host> makeTerminalHost() { return std::make_unique<TtyHost>(); }

TtyHost::TtyHost() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    wakeRead_ = fds[0];
    wakeWrite_ = fds[1];
  }
  tcgetattr(inputFd_, &original_);
  rememberTerminal(inputFd_, outputFd_, original_);
  // Before any handler is installed, so that the guardian starts with none of them.
  startRestoreGuardian(inputFd_, outputFd_);
  installTerminalSignalHandlers(wakeWrite_);
  // After the guardian has started, which needs none of it.
  schedulerStats_ = ::open("/proc/self/schedstat", O_RDONLY | O_CLOEXEC);
  enterRawMode();
  size_ = terminalSize(outputFd_);
  hideCursorUntilTheEnd();
  askTheTerminal();
  // After the start-up queries, whose answers come in as bytes.
  linuxConsole_ = LinuxConsole::take(inputFd_);
  if (linuxConsole_) conversation_.readRepliesFrom(&linuxConsole_->keyboard());
  // The Linux console erases in the current background whatever $TERM says.
  if (!linuxConsole_ && !terminalErasesInCurrentBackground()) painter_.paintBlanksForErases();
  // On the main screen at once, so that Shift, Ctrl and Alt alone end the first pause too.
  if (conversation_.kittyProtocol()) pushKeyboardFlags();
}

TtyHost::~TtyHost() {
  restoreTerminal();
  if (schedulerStats_ >= 0) ::close(schedulerStats_);
}

void TtyHost::enterRawMode() {
  termios raw = original_;
  // No echo, no line editing, no signals or flow control from keys, no CR/NL translation.
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON |
                                        IXOFF | PARMRK);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_cflag |= CS8;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  // Reads never wait: the host polls before it reads.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  while (tcsetattr(inputFd_, TCSANOW, &raw) != 0 && errno == EINTR) {
  }
}

// The console has no cursor until it asks for one: hidden from the first byte on, and shown
// again by the last step of every restore.
void TtyHost::hideCursorUntilTheEnd() {
  SignalsHeld held;
  pushTerminalUndo(esc::showCursor);
  (void)out_.send(esc::hideCursor);
}

// A stop while the terminal answers hands the answers to whoever has the terminal then, raw mode
// gone: once running again, the host takes the terminal back and asks once more.
void TtyHost::askTheTerminal() {
  for (int round = 0; round < maxQueryRounds; ++round) {
    const unsigned resumes = resumeCount();
    conversation_.ask();
    if (resumeCount() == resumes) return;
    conversation_.forgetKittyProtocol();  // nothing pushed yet; the next round finds out again
    takeTerminalBack();
  }
}

void TtyHost::pushKeyboardFlags() {
  SignalsHeld held;
  pushTerminalUndo(esc::popKittyFlags);
  (void)out_.send(esc::pushKittyFlags);
}

// What the alternate screen is left with: attributes reset, the cursor style the terminal
// reported at start (else its default). The cursor is shown by the step below it.
std::string TtyHost::cursorStyleAndAttributesReset() const {
  std::string reset = esc::graphicRendition({esc::resetRendition});
  reset += esc::cursorStyle(conversation_.cursorStyle().value_or(esc::defaultCursorStyle));
  return reset;
}

void TtyHost::enterScreen() {
  // Entered at the first drawing, so the old contents stay visible until then. The kitty
  // flags go on the alternate screen's own stack.
  const bool probe = !conversation_.probed();
  const bool kitty = conversation_.kittyProtocol();
  {
    SignalsHeld held;
    // The shell's cursor is saved first and put back after the main screen: a terminal that
    // keeps no alternate screen (GNU screen by default) shows the program's last picture
    // afterwards, but the shell goes on where it was.
    std::string bytes(esc::saveCursor);
    bytes += esc::enterAlternateScreen;
    if (kitty) bytes += esc::pushKittyFlags;
    if (probe) bytes += conversation_.startUtf8Probe();
    pushTerminalUndo(cursorStyleAndAttributesReset());
    pushTerminalUndo(esc::restoreCursor);
    pushTerminalUndo(esc::leaveAlternateScreen);
    if (kitty) pushTerminalUndo(esc::popKittyFlags);
    (void)out_.send(bytes);
    screenEntered_ = true;
  }
  if (probe && conversation_.settleUtf8Probe()) painter_.paintAsciiOnly();
  painter_.forget();
  if (probe) painter_.noteCursorHiddenIn(TerminalConversation::probeColor);
  requestShown_ = false;
}

void TtyHost::present(const CellGrid& cells, const CursorState& cursor) {
  // The clock readings cost no system call (the vDSO's): the picture goes out in its one write.
  const MonoMicros called = monotonicMicros();
  handleNotices();
  if (!screenEntered_) enterScreen();
  paint(cells, cursor);
  // A picture that changed nothing had no write of its own.
  pictureCallAt_ = std::max(called, out_.lastWriteStartedAt());
}

// Sends the picture: the changed cells (all of them when the terminal's picture is unknown), or
// the request to enlarge a terminal too small for the grid, the picture kept for when it holds
// the grid again. The repaint after a resize passes the painter's picture itself.
void TtyHost::paint(const CellGrid& cells, const CursorState& cursor, Wait wait) {
  inputEmptied_ = false;
  for (;;) {
    output_.clear();
    if (holdsTheGrid(size_)) {
      painter_.paint(cells, cursor, output_);
    } else {
      if (!requestShown_) output_ = sizeRequest(size_, painter_.erases());
      requestShown_ = true;
      painter_.keepUnpainted(cells, cursor);
    }
    if (out_.send(output_, wait) == TerminalOutput::Outcome::Sent) return;
    // A stop gave the terminal back part way; running again, it needs the whole picture.
    takeTerminalBack();
    painter_.forget();
    requestShown_ = false;
  }
}

// Looks at the signals noted since the last time. Returns whether the whole picture must be
// drawn again (after a resize or a stop).
bool TtyHost::handleNotices() {
  const SignalNotices notices = takeSignalNotices();
  if (notices.breakRequested) pending_.push_back(breakEvent());
  if (notices.resumed) takeTerminalBack();
  if (!notices.resumed && !notices.resized) return false;
  size_ = terminalSize(outputFd_);
  painter_.forget();
  requestShown_ = false;
  // The whole picture goes out again, starting with an escape sequence; whatever of the old one
  // the terminal has not taken is of no use any more.
  out_.dropKept();
  return screenEntered_;
}

void TtyHost::takeTerminalBack() {
  SignalsHeld held;
  // The shell may have read what the last wait saw, or a flush dropped it.
  inputSeenReady_ = 0;
  inputEmptied_ = false;
  const bool givenBack = terminalGivenBack();
  reclaimTerminal();
  // What a stop cut short belonged to the screen that was left.
  if (givenBack) out_.dropKept();
  // Raw mode again even if the terminal was not given back: a stop by SIGSTOP goes unseen, and
  // the shell may have put its own settings in place meanwhile.
  enterRawMode();
  if (givenBack && linuxConsole_ && !linuxConsole_->takeAgain()) {
    linuxConsole_.reset();
    conversation_.readRepliesFrom(nullptr);
  }
  if (givenBack) hideCursorUntilTheEnd();
  if (givenBack && conversation_.kittyProtocol()) pushKeyboardFlags();
  if (givenBack && screenEntered_) enterScreen();
}

void TtyHost::ringBell() {
  inputEmptied_ = false;
  // A storm of refused keys rings a few times a second, and never waits for the terminal.
  if (bell_.ring(monotonicNow())) (void)out_.send(esc::bell, Wait::Never);
}

void TtyHost::takeInput(std::vector<KeyEvent>& events) {
  // Taking keys never waits for the terminal: a redraw, or the rest of one, goes out as far as
  // the terminal takes it now, and the rest at the next call.
  if (handleNotices()) {
    paint(painter_.picture(), painter_.pictureCursor(), Wait::Never);
  } else if (out_.owes()) {
    out_.sendKept();
  }
  const MonoMicros called = monotonicMicros();
  // Keys decoded before this call (a read during the start-up queries) have no read to bound.
  // Straight after a read that took all there was, a look for more costs a poll on the way to
  // the echo; what comes meanwhile, the next wait finds at once.
  inputCallAt_ = (inputEmptied_ ? std::nullopt : readAvailable()).value_or(called);
  for (KeyEvent& event : pending_) events.push_back(std::move(event));
  pending_.clear();
}

// Decodes what the terminal has sent so far into pending_. Returns the clock's reading just
// before the first poll or read that found bytes, if one did. From the key to its clock reading
// and its echo there is no call the decoding does not need: after a wait that saw the bytes, the
// read goes first, and a read that did not fill the buffer took all there was (what comes after
// it, the next wait sees at once).
std::optional<MonoMicros> TtyHost::readAvailable() {
  inputEmptied_ = false;
  std::optional<MonoMicros> firstReadAt;
  char buffer[4096];
  short seen = std::exchange(inputSeenReady_, 0);
  // A flood waits in the terminal, not here: what is decoded and not yet taken stays bounded.
  while (pending_.size() < maxPendingEvents) {
    // Before the call that finds the bytes: a hold-up there delays their read as much.
    const MonoMicros before = monotonicMicros();
    short revents = std::exchange(seen, 0);
    if (revents == 0) {
      pollfd input{inputFd_, POLLIN, 0};
      const int ready = ::poll(&input, 1, 0);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return firstReadAt;
      revents = input.revents;
    }
    if (!(revents & POLLIN)) endForTerminalGone();
    const ssize_t count = ::read(inputFd_, buffer, sizeof buffer);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (count < 0 || (count == 0 && (revents & POLLHUP))) endForTerminalGone();
    if (count == 0) return firstReadAt;
    if (!firstReadAt) firstReadAt = before;
    const std::string_view bytes(buffer, static_cast<std::size_t>(count));
    if (linuxConsole_) {
      linuxConsole_->decode(bytes, pending_);
    } else {
      decoder_.decode(bytes, pending_);
    }
    if (bytes.size() < sizeof buffer) {
      inputEmptied_ = true;
      return firstReadAt;
    }
  }
  return firstReadAt;
}

void TtyHost::waitForInput(std::optional<MonoMicros> deadline) {
  if (!pending_.empty()) return;
  inputEmptied_ = false;
  // Output still owed wakes the wait as soon as the terminal takes bytes again.
  pollfd fds[3] = {{inputFd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}, {outputFd_, POLLOUT, 0}};
  timespec timeout{};
  if (deadline) timeout = timespecOf(std::max<MonoMicros>(0, *deadline - monotonicNow()));
  const int ready = ::ppoll(fds, out_.owes() ? 3 : 2, deadline ? &timeout : nullptr, nullptr);
  inputSeenReady_ = ready > 0 ? fds[0].revents : 0;
  // The wake-up byte is emptied only after a wait that a signal cut or that saw it, never in
  // present() or takeInput(): neither a picture, the stimulus among them, nor a key on its way to
  // the clock reading has a system call spent on it. A byte written outside a wait ends the next
  // one at once.
  if (ready < 0 || (fds[1].revents & POLLIN)) drain(wakeRead_);
}

MonoMicros TtyHost::monotonicNow() { return monotonicMicros(); }

// The second of the three numbers in schedstat: nanoseconds spent waiting on a run queue.
std::optional<MonoMicros> TtyHost::waitedForProcessor() {
  if (schedulerStats_ < 0) return std::nullopt;
  char text[96];
  const ssize_t count = ::pread(schedulerStats_, text, sizeof text - 1, 0);
  if (count <= 0) return std::nullopt;
  text[count] = '\0';
  char* end = nullptr;
  std::strtoull(text, &end, 10);
  if (end == text) return std::nullopt;
  const char* waited = end;
  const unsigned long long nanoseconds = std::strtoull(waited, &end, 10);
  if (end == waited) return std::nullopt;
  return static_cast<MonoMicros>(nanoseconds / 1000);
}

TimeOfDay TtyHost::timeOfDay() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  return TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec,
                   static_cast<int>(now.tv_nsec / 10'000'000),
                   static_cast<int>(now.tv_nsec / 1000 % 10'000)};
}

void TtyHost::endProcess(int status) {
  restoreTerminal();
  std::exit(status);
}

}  // namespace rt
