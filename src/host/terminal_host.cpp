// Escape sequences this host sends:
//   CSI ?1049h / CSI ?1049l   enter / leave the alternate screen
//   CSI ?25l / CSI ?25h       hide / show the cursor
//   CSI 3 SP q / CSI 1 SP q   blinking underline / blinking block cursor; CSI 0 SP q the default
//   CSI r;c H                 move the cursor
//   CSI 0;fg;40[;5] m         colour, black background, blink; CSI 0 m resets
//   CSI 2 J                   clear the screen before the first full paint
//   BEL                       the bell
#include "host/terminal_host.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "host/terminal_restore.h"

namespace rt {

namespace {

constexpr std::string_view enterAlternateScreen = "\x1b[?1049h";
constexpr std::string_view leaveAlternateScreen = "\x1b[?1049l";
constexpr std::string_view resetCursorAndAttributes = "\x1b[0m\x1b[0 q\x1b[?25h";

MonoMicros microsOf(const timespec& time) {
  return static_cast<MonoMicros>(time.tv_sec) * 1'000'000 + time.tv_nsec / 1000;
}

}  // namespace

bool TerminalHost::haveTerminal() { return ::isatty(0) == 1 && ::isatty(1) == 1; }

TerminalHost::TerminalHost() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    noticeRead_ = fds[0];
    noticeWrite_ = fds[1];
  }
  termios original{};
  tcgetattr(inputFd_, &original);
  rememberTerminalSettings(outputFd_, original);
  installTerminalSignalHandlers(noticeWrite_);
  enterRawMode();
}

TerminalHost::~TerminalHost() { restoreTerminal(); }

void TerminalHost::enterRawMode() {
  termios raw{};
  tcgetattr(inputFd_, &raw);
  // No echo, no line editing, no signals or flow control from keys, no CR/NL translation.
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON |
                                        IXOFF | PARMRK);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_cflag |= CS8;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  // Reads never wait: the host polls before it reads.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(inputFd_, TCSANOW, &raw);
}

void TerminalHost::enterScreen() {
  // Entered at the first drawing, so the old contents stay visible until then.
  send(enterAlternateScreen);
  pushTerminalUndo(leaveAlternateScreen);
  pushTerminalUndo(resetCursorAndAttributes);
  screenEntered_ = true;
  painter_.forget();
}

void TerminalHost::present(const CellGrid& cells, const CursorState& cursor) {
  if (!screenEntered_) enterScreen();
  lastCells_ = cells;
  lastCursor_ = cursor;
  output_.clear();
  painter_.paint(cells, cursor, output_);
  send(output_);
}

void TerminalHost::repaint() {
  painter_.forget();
  present(lastCells_, lastCursor_);
}

void TerminalHost::ringBell() { send("\a"); }

void TerminalHost::takeInput(std::vector<KeyEvent>& events) {
  pollfd fds[2] = {{inputFd_, POLLIN, 0}, {noticeRead_, POLLIN, 0}};
  char buffer[4096];
  for (;;) {
    if (::poll(fds, 2, 0) <= 0) return;
    if (fds[1].revents & POLLIN) takeNotices(events);
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) terminalGone();
    if (!(fds[0].revents & POLLIN)) return;
    const ssize_t count = ::read(inputFd_, buffer, sizeof buffer);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (count <= 0) terminalGone();
    decoder_.decode(std::string_view(buffer, static_cast<std::size_t>(count)), events);
  }
}

void TerminalHost::takeNotices(std::vector<KeyEvent>& events) {
  char notices[64];
  bool resumed = false;
  bool resized = false;
  ssize_t count;
  while ((count = ::read(noticeRead_, notices, sizeof notices)) > 0) {
    for (ssize_t i = 0; i < count; ++i) {
      if (notices[i] == breakNotice) events.push_back(KeyEvent{KeyEvent::Kind::Break, {}});
      if (notices[i] == continueNotice) resumed = true;
      if (notices[i] == resizeNotice) resized = true;
    }
  }
  if (resumed) {
    resume();
  } else if (resized && screenEntered_) {
    repaint();
  }
}

void TerminalHost::resume() {
  // The stop put the terminal back; take it over again and draw the whole picture.
  clearTerminalUndo();
  enterRawMode();
  if (screenEntered_) {
    enterScreen();
    present(lastCells_, lastCursor_);
  }
}

void TerminalHost::waitForInput(std::optional<MonoMicros> deadline) {
  pollfd fds[2] = {{inputFd_, POLLIN, 0}, {noticeRead_, POLLIN, 0}};
  timespec timeout{};
  timespec* timeoutPointer = nullptr;
  if (deadline) {
    const MonoMicros left = std::max<MonoMicros>(0, *deadline - monotonicNow());
    timeout.tv_sec = static_cast<time_t>(left / 1'000'000);
    timeout.tv_nsec = static_cast<long>(left % 1'000'000) * 1000;
    timeoutPointer = &timeout;
  }
  ::ppoll(fds, 2, timeoutPointer, nullptr);
}

MonoMicros TerminalHost::monotonicNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return microsOf(now);
}

TimeOfDay TerminalHost::timeOfDay() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  return TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec,
                   static_cast<int>(now.tv_nsec / 10'000'000)};
}

void TerminalHost::endProcess(int status) {
  restoreTerminal();
  std::exit(status);
}

void TerminalHost::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(outputFd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EAGAIN) {
      pollfd out{outputFd_, POLLOUT, 0};
      ::poll(&out, 1, -1);
      continue;
    }
    if (written <= 0) terminalGone();
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void TerminalHost::terminalGone() {
  // Nobody is left to see a message; end quietly.
  restoreTerminal();
  std::_Exit(1);
}

}  // namespace rt
