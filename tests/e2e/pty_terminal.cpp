#include "e2e/pty_terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "e2e/utf8_text.h"

extern char** environ;

namespace rt::e2e {
namespace {

// Short enough that noticing the child's exit (which is polled, see reapIfExited) adds no real
// delay, long enough not to spin.
constexpr std::chrono::milliseconds kPollSlice{10};

[[noreturn]] void throwErrno(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

winsize windowSize(int rows, int columns) {
  return winsize{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
}

std::vector<std::string> childEnvironment(const std::string& term) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view item(*entry);
    // LINES/COLUMNS from the test runner's own terminal would override the pty's size; TMUX and
    // STY would tell the program it runs inside tmux or GNU screen, where the test runner may,
    // and TERMINFO, TERMINFO_DIRS point it at other terminal descriptions than the system's.
    static constexpr std::string_view runnersOwn[] = {
        "TERM=", "LINES=", "COLUMNS=", "TMUX=", "STY=", "TERMINFO=", "TERMINFO_DIRS="};
    if (std::any_of(std::begin(runnersOwn), std::end(runnersOwn),
                    [&](std::string_view name) { return item.starts_with(name); })) {
      continue;
    }
    env.emplace_back(item);
  }
  env.push_back("TERM=" + term);
  return env;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (std::string& s : strings) result.push_back(s.data());
  result.push_back(nullptr);
  return result;
}

// Runs between fork and exec, so it sticks to async-signal-safe calls.
[[noreturn]] void runChild(int master, int slave, char** argv, char** envp) {
  close(master);
  if (login_tty(slave) != 0) _exit(126);  // new session with the slave as controlling terminal
  // The test runner's signal mask and dispositions must not leak into the program.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
  // The tests end programs with signals that dump core; no test wants the file.
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  execvpe(argv[0], argv, envp);
  const char message[] = "PtyTerminal: exec failed\r\n";
  [[maybe_unused]] ssize_t ignored = write(STDERR_FILENO, message, sizeof message - 1);
  _exit(127);
}

std::string cellText(const VTermScreenCell& cell) {
  if (cell.chars[0] == 0) return " ";
  // libvterm marks the right half of a double-width character this way; the left half already
  // carries the character.
  if (cell.chars[0] == static_cast<std::uint32_t>(-1)) return "";
  std::string text;
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
    appendUtf8(text, cell.chars[i]);
  }
  return text;
}

// libvterm 0.1.4 keeps SGR 30-37/90-97/40-47 as palette indexes (31 -> 1, 91 -> 9) and flags
// the default colours, which it stores as RGB, so no RGB-to-palette matching is needed.
int colorIndex(const VTermColor& color, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&color) : VTERM_COLOR_IS_DEFAULT_BG(&color)) {
    return kDefaultColor;
  }
  if (VTERM_COLOR_IS_INDEXED(&color)) return color.indexed.idx;
  return kDirectColor;
}

std::size_t skipRange(const std::string& s, std::size_t i, char low, char high) {
  while (i < s.size() && s[i] >= low && s[i] <= high) ++i;
  return i;
}

VTermPos cursorPosition(VTerm* vt) {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt), &position);
  return position;
}

int parseNumber(std::string_view text, int fallback) {
  int value = fallback;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace

bool sameTermios(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

void PtyTerminal::VTermDeleter::operator()(VTerm* vt) const { vterm_free(vt); }

PtyTerminal::PtyTerminal(std::vector<std::string> argv, Options options)
    : options_(std::move(options)),
      rows_(options_.rows),
      columns_(options_.columns),
      model_(options_.erasesInDefaultBackground, options_.alternateScreen) {
  if (argv.empty()) throw std::invalid_argument("PtyTerminal needs a program to run");
  try {
    openPty();
    setUpEmulator();
    startChild(argv);
  } catch (...) {
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
    throw;
  }
}

PtyTerminal::~PtyTerminal() {
  if (pid_ > 0 && !exited_) {
    // The program is a session and process group leader: what it started in its group goes down
    // with it, and its guardian, in a group of its own, puts the terminal back and ends.
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  if (slave_ >= 0) close(slave_);
  if (master_ >= 0) close(master_);
}

void PtyTerminal::openPty() {
  winsize size = windowSize(rows_, columns_);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) throwErrno("openpty");
  // Other PtyTerminals started later must not inherit this pair.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  // Start from an ordinary cooked line discipline so a test can tell whether the program put it
  // back the way it found it.
  termios settings{};
  if (tcgetattr(slave_, &settings) != 0) throwErrno("tcgetattr");
  settings.c_iflag |= ICRNL | IUTF8;
  settings.c_oflag |= OPOST | ONLCR;
  settings.c_lflag |= ECHO | ICANON | ISIG | IEXTEN;
  if (tcsetattr(slave_, TCSANOW, &settings) != 0) throwErrno("tcsetattr");
  if (tcgetattr(slave_, &initialTermios_) != 0) throwErrno("tcgetattr");
}

void PtyTerminal::setUpEmulator() {
  vt_.reset(vterm_new(rows_, columns_));
  if (!vt_) throw std::runtime_error("vterm_new failed");
  vterm_set_utf8(vt_.get(), options_.utf8 ? 1 : 0);
  // Replies to queries (DA, DSR, ...) must reach the program like a real terminal's would.
  vterm_output_set_callback(vt_.get(), &PtyTerminal::onEmulatorOutput, this);
  screen_ = vterm_obtain_screen(vt_.get());
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks c{};
    c.bell = &PtyTerminal::onBell;
    return c;
  }();
  static const VTermParserCallbacks fallbacks = [] {
    VTermParserCallbacks c{};
    c.csi = &PtyTerminal::onUnhandledCsi;
    return c;
  }();
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_screen_set_unrecognised_fallbacks(screen_, &fallbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
  if (options_.cursorStyle) {
    const std::string style = "\x1b[" + std::to_string(*options_.cursorStyle) + " q";
    vterm_input_write(vt_.get(), style.data(), style.size());
  }
}

void PtyTerminal::startChild(const std::vector<std::string>& argv) {
  std::vector<std::string> args = argv;
  std::vector<std::string> env = childEnvironment(options_.term);
  // Built before fork: the child may only make async-signal-safe calls.
  std::vector<char*> argPointers = pointers(args);
  std::vector<char*> envPointers = pointers(env);
  pid_ = fork();
  if (pid_ < 0) throwErrno("fork");
  if (pid_ == 0) runChild(master_, slave_, argPointers.data(), envPointers.data());
}

void PtyTerminal::send(std::string_view bytes) {
  pendingInput_.append(bytes);
  flushInput();
}

namespace {

// The bytes the process's reads have returned so far (0 once it has gone).
std::uint64_t bytesRead(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string field;
  std::uint64_t value = 0;
  while (io >> field >> value) {
    if (field == "rchar:") return value;
  }
  return 0;
}

}  // namespace

bool PtyTerminal::sendAndAwaitRead(std::string_view bytes, std::chrono::milliseconds timeout) {
  const std::uint64_t before = bytesRead(pid_);
  send(bytes);
  return waitFor([&] { return bytesRead(pid_) >= before + bytes.size(); }, timeout);
}

void PtyTerminal::flushInput() {
  while (!pendingInput_.empty()) {
    const ssize_t n = write(master_, pendingInput_.data(), pendingInput_.size());
    if (n > 0) {
      pendingInput_.erase(0, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return;  // the program is not reading; retried when poll reports room
    } else {
      pendingInput_.clear();  // the other side is gone, nobody will read it
      return;
    }
  }
}

bool PtyTerminal::waitFor(const std::function<bool()>& condition,
                          std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pumpOnce(std::min(left, kPollSlice));
  }
}

void PtyTerminal::pumpFor(std::chrono::milliseconds duration) {
  waitFor([] { return false; }, duration);
}

bool PtyTerminal::waitForText(int row, int column, std::string_view text,
                              std::chrono::milliseconds timeout) {
  return waitFor([&] { return showsText(row, column, text); }, timeout);
}

std::optional<int> PtyTerminal::waitExit(std::chrono::milliseconds timeout) {
  waitFor([this] { return exited_; }, timeout);
  if (exited_ && WIFEXITED(waitStatus_)) return WEXITSTATUS(waitStatus_);
  return std::nullopt;
}

bool PtyTerminal::waitClosed(std::chrono::milliseconds timeout) {
  return waitFor([this] { return exited_ && outputEnded_; }, timeout);
}

void PtyTerminal::pumpOnce(std::chrono::milliseconds timeout) {
  flushInput();
  pollfd watch{};
  // After EIO the master stays readable (hung up) forever; ignoring it keeps poll from spinning.
  watch.fd = outputEnded_ || frozen_ ? -1 : master_;
  watch.events = static_cast<short>(POLLIN | (pendingInput_.empty() ? 0 : POLLOUT));
  if (poll(&watch, 1, static_cast<int>(timeout.count())) > 0) {
    if (watch.revents & (POLLIN | POLLHUP | POLLERR)) readAvailable();
    if (watch.revents & POLLOUT) flushInput();
  }
  reapIfExited();
}

void PtyTerminal::readAvailable() {
  char buffer[4096];
  while (!outputEnded_ && !frozen_) {
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) {
      lastOutputAt_ = std::chrono::steady_clock::now();
      feed(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return;  // nothing more for now
    } else {
      outputEnded_ = true;  // EIO: every slave fd is closed and all output is in
    }
  }
}

void PtyTerminal::feed(const char* bytes, std::size_t length) {
  output_.append(bytes, length);
  feedEmulator(std::string_view(bytes, length));
  trackModes();
  flushInput();  // replies libvterm produced while parsing
}

void PtyTerminal::feedEmulator(std::string_view bytes) {
  if (options_.knowsDeviceControlStrings) {
    writeToEmulator(bytes);
    return;
  }
  std::string data = std::move(heldEscape_) + std::string(bytes);
  heldEscape_.clear();
  if (!data.empty() && data.back() == '\x1b') {
    heldEscape_ = "\x1b";
    data.pop_back();
  }
  std::string shown;
  for (std::size_t at = 0; at < data.size(); ++at) {
    const bool stringMark =
        data[at] == '\x1b' && at + 1 < data.size() && (data[at + 1] == 'P' || data[at + 1] == '\\');
    if (stringMark) {
      ++at;
    } else {
      shown += data[at];
    }
  }
  writeToEmulator(shown);
}

void PtyTerminal::writeToEmulator(std::string_view bytes) {
  if (options_.erasesInDefaultBackground || !options_.alternateScreen) {
    model_.write(vt_.get(), bytes);
  } else {
    vterm_input_write(vt_.get(), bytes.data(), bytes.size());
  }
}

// Since this process holds the slave open, the master never reports EOF/EIO while the program
// runs, so its exit is found with waitpid instead.
void PtyTerminal::reapIfExited() {
  if (exited_) return;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return;
  exited_ = true;
  waitStatus_ = status;
  // Dropping the last slave fd makes the kernel hand over output still in flight and then report
  // EIO, so bytes the program wrote just before exiting are not missed.
  close(slave_);
  slave_ = -1;
  readAvailable();
}

// Follows DEC private modes and DECSCUSR from the raw bytes; a sequence split across reads is
// picked up again once the rest arrives.
void PtyTerminal::trackModes() {
  for (;;) {
    const std::size_t escape = output_.find("\x1b[", scanned_);
    if (escape == std::string::npos) {
      const bool trailingEscape = !output_.empty() && output_.back() == '\x1b';
      scanned_ = output_.size() - (trailingEscape ? 1 : 0);
      return;
    }
    const std::size_t paramsEnd = skipRange(output_, escape + 2, 0x30, 0x3F);
    const std::size_t intermediatesEnd = skipRange(output_, paramsEnd, 0x20, 0x2F);
    if (intermediatesEnd >= output_.size()) {
      scanned_ = escape;
      return;
    }
    const char final = output_[intermediatesEnd];
    const bool complete = final >= 0x40 && final <= 0x7E;
    if (complete) {
      const std::string_view all(output_);
      applyCsi(all.substr(escape + 2, paramsEnd - escape - 2),
               all.substr(paramsEnd, intermediatesEnd - paramsEnd), final);
    }
    scanned_ = intermediatesEnd + (complete ? 1 : 0);
  }
}

void PtyTerminal::applyCsi(std::string_view params, std::string_view intermediates, char final) {
  if (intermediates == " " && final == 'q') {
    cursorStyle_ = parseNumber(params, 0);
    return;
  }
  if (intermediates.empty() && final == 'u' &&
      (params.starts_with('>') || params.starts_with('<'))) {
    std::vector<int>& stack = kittyStacks_[altScreen_ ? 1 : 0];
    if (params.starts_with('>')) {
      stack.push_back(parseNumber(params.substr(1), 0));
      return;
    }
    for (int pops = parseNumber(params.substr(1), 1); pops > 0; --pops) {
      if (stack.empty()) {
        ++kittyEmptyPops_;
      } else {
        stack.pop_back();
      }
    }
    return;
  }
  if (!intermediates.empty() || !params.starts_with('?') || (final != 'h' && final != 'l')) return;
  const bool set = final == 'h';
  params.remove_prefix(1);
  while (!params.empty()) {
    const std::size_t end = std::min(params.find(';'), params.size());
    const int mode = parseNumber(params.substr(0, end), -1);
    if (mode == 25) cursorVisible_ = set;
    if (mode == 47 || mode == 1047 || mode == 1049) altScreen_ = set;
    params.remove_prefix(std::min(end + 1, params.size()));
  }
}

void PtyTerminal::onEmulatorOutput(const char* bytes, std::size_t length, void* self) {
  // Queued rather than written here: this runs inside vterm_input_write, and the queue keeps
  // replies in the order the queries came.
  auto* terminal = static_cast<PtyTerminal*>(self);
  if (terminal->options_.answerNoQuery) return;
  // A device control string from the emulator is the reply to a request for a setting.
  std::string_view reply(bytes, length);
  if (!terminal->options_.answerSettingQuery) {
    if (reply.starts_with("\x1bP")) terminal->droppingReply_ = true;
    if (terminal->droppingReply_) {
      terminal->droppingReply_ = !reply.ends_with("\x1b\\");
      return;
    }
  }
  const bool positionReport = reply.starts_with("\x1b[") && reply.ends_with('R');
  if (positionReport && !terminal->options_.answerPositionQuery) return;
  terminal->pendingInput_.append(reply);
}

int PtyTerminal::onBell(void* self) {
  ++static_cast<PtyTerminal*>(self)->bells_;
  return 1;
}

int PtyTerminal::onUnhandledCsi(const char* leader, const long args[], int argCount,
                                const char* intermediates, char command, void* self) {
  auto* terminal = static_cast<PtyTerminal*>(self);
  const bool kittyQuery = command == 'u' && leader != nullptr && std::string_view(leader) == "?" &&
                          (intermediates == nullptr || *intermediates == '\0') && argCount == 1 &&
                          CSI_ARG_IS_MISSING(args[0]);
  if (!kittyQuery || !terminal->options_.answerKittyQuery || terminal->options_.answerNoQuery) {
    return 0;
  }
  // libvterm ignores this query; answering from inside its parser puts the reply ahead of the
  // DA reply to a `CSI c` that follows, as the program expects.
  terminal->pendingInput_ += "\x1b[?0u";
  return 1;
}

void PtyTerminal::checkPosition(int row, int column) const {
  if (row < 1 || row > rows_ || column < 1 || column > columns_) {
    throw std::out_of_range("cell " + std::to_string(row) + "," + std::to_string(column) +
                            " is outside the screen");
  }
}

TerminalCell PtyTerminal::cell(int row, int column) const {
  checkPosition(row, column);
  VTermScreenCell raw{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &raw);
  return TerminalCell{cellText(raw), colorIndex(raw.fg, true), colorIndex(raw.bg, false),
                      raw.attrs.blink != 0, raw.attrs.reverse != 0};
}

std::string PtyTerminal::rowText(int row) const {
  checkPosition(row, 1);
  std::string text;
  for (int column = 1; column <= columns_; ++column) text += cell(row, column).text;
  return text;
}

bool PtyTerminal::showsText(int row, int column, std::string_view text) const {
  checkPosition(row, column);
  std::string rest;
  for (int c = column; c <= columns_ && rest.size() < text.size(); ++c) rest += cell(row, c).text;
  return std::string_view(rest).starts_with(text);
}

std::string PtyTerminal::screenText() const {
  std::string text;
  for (int row = 1; row <= rows_; ++row) text += rowText(row) + (row < rows_ ? "\n" : "");
  return text;
}

int PtyTerminal::kittyFlags() const {
  const std::vector<int>& stack = kittyStacks_[altScreen_ ? 1 : 0];
  return stack.empty() ? 0 : stack.back();
}

int PtyTerminal::kittyStackDepth(bool alternateScreen) const {
  return static_cast<int>(kittyStacks_[alternateScreen ? 1 : 0].size());
}

int PtyTerminal::cursorRow() const { return cursorPosition(vt_.get()).row + 1; }

int PtyTerminal::cursorColumn() const { return cursorPosition(vt_.get()).col + 1; }

int PtyTerminal::exitSignal() const {
  return exited_ && WIFSIGNALED(waitStatus_) ? WTERMSIG(waitStatus_) : 0;
}

void PtyTerminal::fillOutputRoom() {
  // A description of its own: making the program's non-blocking would change the program.
  const int fd = open(ptsname(master_), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throwErrno("open pty slave");
  // The kernel moves output on to the terminal's side in the background, which makes room
  // again for a while: fill until a moment later there is none.
  const char nuls[64] = {};
  for (bool wrote = true; wrote;) {
    wrote = false;
    while (write(fd, nuls, sizeof nuls) > 0) wrote = true;
    usleep(20'000);
  }
  close(fd);
}

void PtyTerminal::stopOutput(bool stopped) {
  // Through a description of its own, which also works once the program has closed its own.
  const int fd = open(ptsname(master_), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throwErrno("open pty slave");
  const int result = tcflow(fd, stopped ? TCOOFF : TCOON);
  close(fd);
  if (result != 0) throwErrno("tcflow");
}

void PtyTerminal::resize(int rows, int columns) {
  if (rows < 1 || columns < 1) throw std::invalid_argument("terminal size must be positive");
  // The emulator changes first so whatever the program redraws on SIGWINCH lands on the new grid.
  vterm_set_size(vt_.get(), rows, columns);
  rows_ = rows;
  columns_ = columns;
  const winsize size = windowSize(rows, columns);
  if (ioctl(master_, TIOCSWINSZ, &size) != 0) throwErrno("TIOCSWINSZ");
}

pid_t PtyTerminal::foregroundProcessGroup() const {
  const pid_t group = tcgetpgrp(master_);
  if (group < 0) throwErrno("tcgetpgrp");
  return group;
}

termios PtyTerminal::slaveTermios() const {
  termios settings{};
  // The master reads the settings of its slave, also once no slave is open.
  if (tcgetattr(exited_ ? master_ : slave_, &settings) != 0) throwErrno("tcgetattr");
  return settings;
}

std::size_t PtyTerminal::unreadInput() const {
  int count = 0;
  if (slave_ < 0 || ioctl(slave_, FIONREAD, &count) != 0) return 0;
  return static_cast<std::size_t>(count);
}

}  // namespace rt::e2e
