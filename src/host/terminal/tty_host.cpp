// The escape sequences this host sends are listed in escape_sequences.h.
#include "tty_host.h"

#include "terminal_host.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <functional>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "cp437.h"
#include "escape_sequences.h"
#include "monotonic_clock.h"
#include "terminal_restore.h"

namespace rt {

namespace {

// Key events decoded and not yet taken by the console; a read adds at most one buffer's worth
// more.
constexpr std::size_t maxPendingEvents = 4096;

// A terminal that has not answered the start-up queries by then is taken as a legacy one; the
// same wait bounds the answer to the screen-entry probe.
constexpr MonoMicros queryAnswerTime = 200'000;
// Start-up queries asked again after a stop cut into them, at most this many times in all.
constexpr int maxQueryRounds = 3;

// Where the probe character is written, out of sight, before the first picture. Not row 1: a
// position report there reads like a modified F3 key.
constexpr int probeRow = 2;
constexpr int probeColumn = 1;
// U+00E9: a terminal that decodes UTF-8 moves one column. Its bytes (C3 A9) all lie at 0xA0 or
// above, so a terminal that does not is given two printable characters, no control.
constexpr char32_t probeCharacter = U'\u00E9';

timespec timespecOf(MonoMicros micros) {
  return timespec{static_cast<time_t>(micros / 1'000'000),
                  static_cast<long>(micros % 1'000'000) * 1000};
}

TerminalSize terminalSize(int fd) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0) return {};
  return TerminalSize{size.ws_row, size.ws_col};
}

// The probe character, black on black with the cursor hidden, and the request for the cursor
// position after it.
std::string utf8Probe() {
  std::string probe(esc::hideCursor);
  probe += esc::consoleColor(0);
  probe += esc::cursorPosition(probeRow, probeColumn);
  appendUtf8(probe, probeCharacter);
  probe += esc::cursorPositionQuery;
  return probe;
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
  installTerminalSignalHandlers(wakeWrite_);
  enterRawMode();
  size_ = terminalSize(outputFd_);
  askTheTerminal();
  // After the start-up queries, whose answers come in as bytes.
  linuxConsole_ = LinuxConsole::take(inputFd_);
  // On the main screen at once, so that Shift, Ctrl and Alt alone end the first pause too.
  if (kittyProtocol_) pushKeyboardFlags();
}

TtyHost::~TtyHost() { restoreTerminal(); }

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

// A stop while the terminal answers hands the answers to whoever has the terminal then, raw mode
// gone: once running again, the host takes the terminal back and asks once more.
void TtyHost::askTheTerminal() {
  for (int round = 0; round < maxQueryRounds; ++round) {
    const unsigned resumes = resumeCount();
    askTheTerminalOnce();
    if (resumeCount() == resumes) return;
    kittyProtocol_ = false;  // nothing pushed yet; the next round finds out again
    takeTerminalBack();
  }
}

void TtyHost::askTheTerminalOnce() {
  std::string queries(esc::saveCursor);
  queries += esc::cursorStyleQuery;
  queries += esc::kittyFlagsQuery;
  queries += esc::deviceAttributesQuery;
  decoder_.awaitCursorStyle(true);
  send(queries);
  awaitReply([this] { return decoder_.deviceAttributesReplied(); });
  decoder_.awaitCursorStyle(false);
  kittyProtocol_ = decoder_.kittyFlagsReplied();
  decoder_.setKittyProtocol(kittyProtocol_);
  cursorStyle_ = decoder_.cursorStyleReplied();
  if (!cursorStyle_) {
    // A terminal that knows no device control strings has printed the query's text where the
    // cursor stood: back there, and erased.
    std::string erase(esc::restoreCursor);
    erase += esc::eraseCharacters(static_cast<int>(esc::cursorStyleQueryText.size()));
    send(erase);
  }
}

// Waits for the answer to a query, at most queryAnswerTime. Keys typed meanwhile are decoded and
// kept for the next takeInput.
void TtyHost::awaitReply(const std::function<bool()>& replied) {
  const MonoMicros deadline = monotonicNow() + queryAnswerTime;
  while (!replied()) {
    const MonoMicros left = deadline - monotonicNow();
    if (left <= 0) break;
    pollfd input{inputFd_, POLLIN, 0};
    const timespec timeout = timespecOf(left);
    if (::ppoll(&input, 1, &timeout, nullptr) > 0) readAvailable();
  }
}

void TtyHost::pushKeyboardFlags() {
  SignalsHeld held;
  send(esc::pushKittyFlags);
  pushTerminalUndo(esc::popKittyFlags);
}

// What the alternate screen is left with: attributes reset, the cursor style the terminal
// reported at start (else its default), the cursor shown.
std::string TtyHost::cursorAndAttributesReset() const {
  std::string reset = esc::graphicRendition({esc::resetRendition});
  reset += esc::cursorStyle(cursorStyle_.value_or(esc::defaultCursorStyle));
  reset += esc::showCursor;
  return reset;
}

// A terminal that moved more than one column for the probe does not decode UTF-8. The answer is
// awaited only from a terminal that answered the start-up queries. The first picture clears the
// screen, the probe cell with it.
void TtyHost::settleUtf8Probe() {
  utf8Probed_ = true;
  if (!decoder_.deviceAttributesReplied()) return;
  awaitReply([this] { return cursorPositionReplied().has_value(); });
  const std::optional<CursorPosition> position = cursorPositionReplied();
  if (position && position->column - probeColumn > 1) painter_.paintAsciiOnly();
}

void TtyHost::enterScreen() {
  // Entered at the first drawing, so the old contents stay visible until then. The kitty
  // flags go on the alternate screen's own stack.
  const bool probe = !utf8Probed_;
  {
    SignalsHeld held;
    std::string bytes(esc::enterAlternateScreen);
    if (kittyProtocol_) bytes += esc::pushKittyFlags;
    if (probe) {
      bytes += utf8Probe();
      awaitCursorPosition();
    }
    send(bytes);
    pushTerminalUndo(cursorAndAttributesReset());
    pushTerminalUndo(esc::leaveAlternateScreen);
    if (kittyProtocol_) pushTerminalUndo(esc::popKittyFlags);
    screenEntered_ = true;
  }
  if (probe) settleUtf8Probe();
  painter_.forget();
  requestShown_ = false;
}

void TtyHost::present(const CellGrid& cells, const CursorState& cursor) {
  handleNotices();
  if (!screenEntered_) enterScreen();
  paint(cells, cursor);
}

// Sends the picture: the changed cells (all of them when the terminal's picture is unknown), or
// the request to enlarge a terminal too small for the grid, the picture kept for when it holds
// the grid again. The repaint after a resize passes the painter's picture itself.
void TtyHost::paint(const CellGrid& cells, const CursorState& cursor, Wait wait) {
  for (;;) {
    output_.clear();
    if (holdsTheGrid(size_)) {
      painter_.paint(cells, cursor, output_);
    } else {
      if (!requestShown_) output_ = sizeRequest(size_);
      requestShown_ = true;
      painter_.keep(cells, cursor);
    }
    if (send(output_, wait)) return;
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
  unsent_.clear();
  return screenEntered_;
}

void TtyHost::takeTerminalBack() {
  SignalsHeld held;
  const bool givenBack = terminalGivenBack();
  reclaimTerminal();
  // What a stop cut short belonged to the screen that was left.
  if (givenBack) unsent_.clear();
  // Raw mode again even if the terminal was not given back: a stop by SIGSTOP goes unseen, and
  // the shell may have put its own settings in place meanwhile.
  enterRawMode();
  if (givenBack && linuxConsole_ && !linuxConsole_->takeAgain()) linuxConsole_.reset();
  if (givenBack && kittyProtocol_) pushKeyboardFlags();
  if (givenBack && screenEntered_) enterScreen();
}

void TtyHost::ringBell() {
  // A storm of refused keys rings a few times a second, and never waits for the terminal.
  if (bell_.ring(monotonicNow())) send(esc::bell, Wait::Never);
}

void TtyHost::takeInput(std::vector<KeyEvent>& events) {
  // The wake-up byte is emptied here, after every wait, and not in present(): a picture, the
  // stimulus among them, goes out without a system call before it.
  if (wakeRead_ >= 0) drain(wakeRead_);
  // Taking keys never waits for the terminal: a redraw, or the rest of one, goes out as far as
  // the terminal takes it now, and the rest at the next call.
  if (handleNotices()) {
    paint(painter_.picture(), painter_.pictureCursor(), Wait::Never);
  } else if (owesOutput()) {
    send({}, Wait::Never);
  }
  readAvailable();
  for (KeyEvent& event : pending_) events.push_back(std::move(event));
  pending_.clear();
}

// Decodes everything the terminal has sent so far into pending_.
void TtyHost::readAvailable() {
  char buffer[4096];
  // A flood waits in the terminal, not here: what is decoded and not yet taken stays bounded.
  while (pending_.size() < maxPendingEvents) {
    pollfd input{inputFd_, POLLIN, 0};
    const int ready = ::poll(&input, 1, 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return;
    if (!(input.revents & POLLIN)) terminalGone();
    const ssize_t count = ::read(inputFd_, buffer, sizeof buffer);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (count < 0 || (count == 0 && (input.revents & POLLHUP))) terminalGone();
    if (count == 0) return;
    const std::string_view bytes(buffer, static_cast<std::size_t>(count));
    if (linuxConsole_) {
      linuxConsole_->decode(bytes, pending_);
    } else {
      decoder_.decode(bytes, pending_);
    }
  }
}

void TtyHost::awaitCursorPosition() {
  if (linuxConsole_) {
    linuxConsole_->keyboard().awaitCursorPosition();
  } else {
    decoder_.awaitCursorPosition();
  }
}

std::optional<CursorPosition> TtyHost::cursorPositionReplied() const {
  return linuxConsole_ ? linuxConsole_->keyboard().cursorPositionReplied()
                       : decoder_.cursorPositionReplied();
}

void TtyHost::waitForInput(std::optional<MonoMicros> deadline) {
  if (!pending_.empty()) return;
  // Output still owed wakes the wait as soon as the terminal takes bytes again.
  pollfd fds[3] = {{inputFd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}, {outputFd_, POLLOUT, 0}};
  timespec timeout{};
  if (deadline) timeout = timespecOf(std::max<MonoMicros>(0, *deadline - monotonicNow()));
  ::ppoll(fds, owesOutput() ? 3 : 2, deadline ? &timeout : nullptr, nullptr);
}

MonoMicros TtyHost::monotonicNow() { return monotonicMicros(); }

TimeOfDay TtyHost::timeOfDay() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  return TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec,
                   static_cast<int>(now.tv_nsec / 10'000'000)};
}

void TtyHost::endProcess(int status) {
  restoreTerminal();
  std::exit(status);
}

// Sends `bytes` after whatever is still owed: all of them with Wait::UntilTaken, waiting for the
// terminal with no signal held; with Wait::Never what the terminal takes now, the rest kept for
// later. While SignalsHeld, a mode switch, which never waits. Returns false when a stop gave the
// terminal back part way: the rest would land on the shell's screen.
bool TtyHost::send(std::string_view bytes, Wait wait) {
  if (SignalsHeld::active()) return sendSwitch(bytes);
  while (!payOwedBytes()) {
    if (terminalGivenBack()) return false;
    if (wait == Wait::Never) {
      unsent_.append(bytes);
      return true;
    }
    waitForRoom();
  }
  if (!unsent_.empty()) {
    unsent_.erase(0, writeOut(unsent_, wait));
    if (!unsent_.empty()) {
      if (terminalGivenBack()) return false;
      unsent_.append(bytes);
      return true;
    }
  }
  const std::size_t done = writeOut(bytes, wait);
  if (done == bytes.size()) return true;
  if (terminalGivenBack()) return false;
  unsent_.append(bytes.substr(done));
  return true;
}

// Writes as much of `bytes` as `wait` allows, in as few writes as the terminal takes; stops when
// a stop gives the terminal back. Returns how many went out.
std::size_t TtyHost::writeOut(std::string_view bytes, Wait wait) {
  std::size_t done = 0;
  while (done < bytes.size() && !terminalGivenBack()) {
    const char* data = bytes.data() + done;
    const std::size_t length = bytes.size() - done;
    const ssize_t written = wait == Wait::Never ? writeAtOnce(outputFd_, data, length)
                                                : ::write(outputFd_, data, length);
    if (written > 0) {
      done += static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EAGAIN) {
      if (wait == Wait::Never) break;
      waitForRoom();
    } else if (written == 0 || errno != EINTR) {
      terminalGone();
    }
  }
  return done;
}

// Returns when the terminal takes bytes again, or a signal comes: a termination signal ends the
// program from its handler, a stop shows as the terminal given back.
void TtyHost::waitForRoom() {
  pollfd output{outputFd_, POLLOUT, 0};
  ::poll(&output, 1, -1);
}

bool TtyHost::owesOutput() const { return !unsent_.empty() || terminalOwed(); }

void TtyHost::terminalGone() {
  // Nobody is left to see a message; end quietly.
  restoreTerminal();
  std::_Exit(1);
}

}  // namespace rt
