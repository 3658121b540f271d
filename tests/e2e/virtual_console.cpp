#include "e2e/virtual_console.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <linux/vt.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <thread>

#include "e2e/process_state.h"
#include "e2e/utf8_text.h"
#include "support/screen_text.h"

namespace rt::e2e {

namespace {

// The device nodes of a console's cell memory: character major 7, the Unicode cells at minor
// 64 + N, the characters with their attributes at 128 + N.
constexpr int cellMemoryMajor = 7;
constexpr int unicodeCellsMinor = 64;
constexpr int attributeCellsMinor = 128;
constexpr int screenRows = 25;
constexpr int screenColumns = 80;

using test::fileContents;

// The cell memory in one read: the Unicode cells take only reads of whole cells.
std::string readCells(const std::filesystem::path& path) {
  std::string cells(16384, '\0');
  const int fd = ::open(path.c_str(), O_RDONLY);
  const ssize_t count = fd < 0 ? -1 : ::read(fd, cells.data(), cells.size());
  if (fd >= 0) ::close(fd);
  cells.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
  return cells;
}

// The console opened for one look or change, closed again at the end of the statement.
class Opened {
 public:
  explicit Opened(const std::string& device) : fd_(::open(device.c_str(), O_RDWR | O_NOCTTY)) {}
  ~Opened() {
    if (fd_ >= 0) ::close(fd_);
  }
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;
  operator int() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::string press(int key) { return std::string(1, static_cast<char>(key)); }
std::string release(int key) { return std::string(1, static_cast<char>(key | 0x80)); }
std::string tap(int key) { return press(key) + release(key); }
std::string with(int modifier, const std::string& keys) {
  return press(modifier) + keys + release(modifier);
}

std::optional<std::string> VirtualConsole::unavailable(int number) {
  if (::geteuid() != 0) {
    return "needs root: keys are put into another console's input (TIOCSTI) and its keyboard "
           "mode is read";
  }
  const std::string device = "/dev/tty" + std::to_string(number);
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY);
  if (fd < 0) return "no virtual console " + device + " on this machine";
  int mode = 0;
  const bool console = ::ioctl(fd, KDGKBMODE, &mode) == 0;
  ::close(fd);
  if (!console) return device + " is no Linux virtual console";
  return std::nullopt;
}

VirtualConsole::VirtualConsole(int number)
    : number_(number),
      lock_(::open(("/tmp/reaction-test-console-" + std::to_string(number) + ".lock").c_str(),
                   O_RDWR | O_CREAT | O_CLOEXEC, 0600)),
      device_("/dev/tty" + std::to_string(number)),
      folder_("virtual-console") {
  if (lock_ >= 0) ::flock(lock_, LOCK_EX);
  ::ioctl(Opened(device_), KDGKBMODE, &modeFound_);
  lockFlagsFound_ = lockFlags();
  activeFound_ = activeConsole();
  ::mknod((folder_.path() / "cells").c_str(), S_IFCHR | 0600,
          makedev(cellMemoryMajor, unicodeCellsMinor + number));
  ::mknod((folder_.path() / "attributes").c_str(), S_IFCHR | 0600,
          makedev(cellMemoryMajor, attributeCellsMinor + number));
}

VirtualConsole::~VirtualConsole() {
  if (shell_ > 0 && ::waitpid(shell_, nullptr, WNOHANG) == 0) {
    if (const pid_t program = programPid(); program > 0) ::kill(program, SIGKILL);
    ::kill(shell_, SIGKILL);
    ::waitpid(shell_, nullptr, 0);
  }
  // Never a console left with its keyboard raw, or other lock flags, or another console shown.
  if (keyboardMode() != modeFound_) ::ioctl(Opened(device_), KDSKBMODE, modeFound_);
  if (lockFlags() != lockFlagsFound_) setLockFlags(lockFlagsFound_);
  // Only the test that switched consoles puts the one shown back, so that tests side by side
  // do not switch against one another.
  if (switched_ && activeConsole() != activeFound_) show(activeFound_);
  if (lock_ >= 0) ::close(lock_);
}

bool VirtualConsole::start(const std::string& command) {
  launch(command, true);
  return waitFor([this] { return keyboardMode() == K_MEDIUMRAW; }, 5s);
}

bool VirtualConsole::startWithoutTheRightToTheKeyboard() {
  readsBytes_ = true;
  launch("\"$0\"", false);
  return waitFor([this] { return programPid() > 0; }, 5s);
}

void VirtualConsole::launch(const std::string& command, bool controlling) {
  // A screen left by an earlier run would read as this one's pictures.
  const std::string clear = "\x1b[H\x1b[2J";
  if (::write(Opened(device_), clear.data(), clear.size()) < 0) return;
  const std::string folder = folder_.path().string();
  const std::string script = (controlling ? "exec <>" + device_ + " >&0 2>&0; " : "") +
                             "stty -g >" + folder + "/before; " + command + "; echo $? >" + folder +
                             "/rc; stty -g >" + folder + "/after";
  shell_ = ::fork();
  if (shell_ != 0) return;
  ::setsid();
  if (controlling) {
    ::execl("/bin/sh", "sh", "-c", script.c_str(), REACTION_TEST_BINARY, nullptr);
  } else {
    const int console = ::open(device_.c_str(), O_RDWR | O_NOCTTY);
    for (int fd = 0; fd <= 2; ++fd) ::dup2(console, fd);
    ::execl("/usr/bin/setpriv", "setpriv", "--bounding-set=-sys_tty_config", "/bin/sh", "-c",
            script.c_str(), REACTION_TEST_BINARY, nullptr);
  }
  ::_exit(127);
}

void VirtualConsole::send(const std::string& keyCodes) {
  // TIOCSTI puts in one byte at a time, and a program that runs may read between two of them;
  // the console's keyboard puts a key's whole sequence in at once. So the program is stopped
  // while the bytes go in. Its SIGCONT takes the terminal back as it holds it already and draws
  // the same picture again.
  const pid_t program = readsBytes_ && keyCodes.size() > 1 ? programPid() : 0;
  if (program > 0) {
    ::kill(program, SIGSTOP);
    waitFor([program] { return stopped(program) || !running(program); }, 10s);
  }
  {
    const Opened console(device_);
    for (char byte : keyCodes) ::ioctl(console, TIOCSTI, &byte);
  }
  if (program > 0) ::kill(program, SIGCONT);
}

bool VirtualConsole::pressUntil(const std::string& keyCodes, const std::function<bool()>& shown,
                                std::chrono::milliseconds timeout) {
  // A key already waiting when a pause begins does not end it: it goes again until the picture
  // that follows the pause is there.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (shown()) return true;
    send(keyCodes);
    std::this_thread::sleep_for(30ms);
  }
  return shown();
}

bool VirtualConsole::reachMenu(const std::string& pauseKey, std::chrono::milliseconds stepTimeout) {
  const auto text = [this](int row, int column, const std::string& expected) {
    return [=, this] { return showsText(row, column, expected); };
  };
  return pressUntil(pauseKey, text(1, 35, "VORNEX"), stepTimeout) &&
         pressUntil(pauseKey, text(1, 41, "SOFT"), stepTimeout) &&
         pressUntil(pauseKey, text(1, 71, "v24.02.98"), stepTimeout) &&
         pressUntil(pauseKey, text(5, 1, "Level 1 or Level 2"), stepTimeout) &&
         waitFor([this] { return cursorRow() == 5 && cursorColumn() >= 62; }, stepTimeout);
}

bool VirtualConsole::waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

std::string VirtualConsole::rowText(int row) const {
  const std::string cells = readCells(folder_.path() / "cells");
  std::string text;
  for (int column = 0; column < screenColumns; ++column) {
    const std::size_t at = static_cast<std::size_t>(((row - 1) * screenColumns + column) * 4);
    if (at + 4 > cells.size()) break;
    char32_t character = 0;
    std::memcpy(&character, cells.data() + at, 4);
    appendUtf8(text, character);
  }
  return text;
}

std::string VirtualConsole::rowColors(int row) const {
  const std::string cells = readCells(folder_.path() / "attributes");
  std::string colors;
  for (int column = 0; column < screenColumns; ++column) {
    const std::size_t at = 4 + static_cast<std::size_t>(((row - 1) * screenColumns + column) * 2);
    if (at + 2 > cells.size()) break;
    const auto attribute = static_cast<unsigned char>(cells[at + 1]);
    // The VGA attribute: the colour in the low nibble, 0x80 blink.
    const int color = (attribute & 0x0F) + ((attribute & 0x80) != 0 ? 16 : 0);
    colors += cells[at] == ' ' ? '.' : test::colorCode(color);
  }
  return colors;
}

bool VirtualConsole::showsText(int row, int column, const std::string& text) const {
  const std::string line = rowText(row);
  // Only ASCII is looked for this way: a column is a byte.
  return line.compare(static_cast<std::size_t>(column - 1), text.size(), text) == 0;
}

bool VirtualConsole::waitForRow(int row, const std::string& text,
                                std::chrono::milliseconds timeout) {
  return waitFor([&] { return rowText(row) == text; }, timeout);
}

std::vector<std::string> VirtualConsole::allRows() const {
  std::vector<std::string> rows;
  for (int row = 1; row <= screenRows; ++row) rows.push_back(rowText(row));
  return rows;
}

int VirtualConsole::cursorRow() const {
  const std::string header = readCells(folder_.path() / "attributes").substr(0, 4);
  return header.size() == 4 ? static_cast<unsigned char>(header[3]) + 1 : 0;
}

int VirtualConsole::cursorColumn() const {
  const std::string header = readCells(folder_.path() / "attributes").substr(0, 4);
  return header.size() == 4 ? static_cast<unsigned char>(header[2]) + 1 : 0;
}

int VirtualConsole::keyboardMode() const {
  int mode = -1;
  ::ioctl(Opened(device_), KDGKBMODE, &mode);
  return mode;
}

unsigned VirtualConsole::lockFlags() const {
  unsigned char flags = 0;
  ::ioctl(Opened(device_), KDGKBLED, &flags);
  return flags & 0x07u;
}

void VirtualConsole::setLockFlags(unsigned flags) {
  const Opened console(device_);
  unsigned char now = 0;
  ::ioctl(console, KDGKBLED, &now);
  ::ioctl(console, KDSKBLED, static_cast<unsigned long>((now & 0x70u) | (flags & 0x07u)));
}

int VirtualConsole::activeConsole() {
  std::ifstream active("/sys/class/tty/tty0/active");
  std::string name;
  active >> name;
  return name.starts_with("tty") ? std::stoi(name.substr(3)) : 0;
}

bool VirtualConsole::show(int console) {
  switched_ = true;
  ::ioctl(Opened(device_), VT_ACTIVATE, console);
  return waitFor([console] { return activeConsole() == console; }, 5s);
}

pid_t VirtualConsole::programPid() const {
  const std::string children = fileContents("/proc/" + std::to_string(shell_) + "/task/" +
                                            std::to_string(shell_) + "/children");
  return children.empty() ? 0 : static_cast<pid_t>(std::stol(children));
}

std::optional<int> VirtualConsole::waitExit(std::chrono::milliseconds timeout) {
  int status = 0;
  const bool ended =
      waitFor([&] { return ::waitpid(shell_, &status, WNOHANG) == shell_; }, timeout);
  if (!ended) return std::nullopt;
  shell_ = 0;
  const std::string rc = fileContents(folder_.path() / "rc");
  if (rc.empty()) return std::nullopt;
  return std::stoi(rc);
}

bool VirtualConsole::settingsKept() const {
  const std::string before = fileContents(folder_.path() / "before");
  return !before.empty() && before == fileContents(folder_.path() / "after");
}

KeymapChange::KeymapChange(const std::string& device, const std::vector<Entry>& entries)
    : device_(device) {
  for (const Entry& entry : entries) {
    saved_.push_back({entry.table, entry.key, symbolAt(device_, entry.table, entry.key)});
    kbentry changed{static_cast<unsigned char>(entry.table), static_cast<unsigned char>(entry.key),
                    entry.symbol};
    ::ioctl(Opened(device_), KDSKBENT, &changed);
  }
}

KeymapChange::~KeymapChange() {
  for (const Entry& entry : saved_) {
    kbentry original{static_cast<unsigned char>(entry.table), static_cast<unsigned char>(entry.key),
                     entry.symbol};
    ::ioctl(Opened(device_), KDSKBENT, &original);
  }
}

std::uint16_t KeymapChange::symbolAt(const std::string& device, int table, int key) {
  kbentry entry{static_cast<unsigned char>(table), static_cast<unsigned char>(key), 0};
  ::ioctl(Opened(device), KDGKBENT, &entry);
  return entry.kb_value;
}

std::string VirtualConsole::settingsNow() const {
  termios settings{};
  if (tcgetattr(Opened(device_), &settings) != 0) return {};
  // In hexadecimal, the four flags and then each control character, colon-separated.
  std::string written;
  const auto write = [&written](unsigned long value) {
    std::string digits;
    do {
      digits.insert(digits.begin(), "0123456789abcdef"[value % 16]);
      value /= 16;
    } while (value != 0);
    written += (written.empty() ? "" : ":") + digits;
  };
  for (const tcflag_t flags :
       {settings.c_iflag, settings.c_oflag, settings.c_cflag, settings.c_lflag}) {
    write(flags);
  }
  for (const cc_t character : settings.c_cc) write(character);
  return written;
}

std::string VirtualConsole::settingsFound() const {
  std::string found = fileContents(folder_.path() / "before");
  while (!found.empty() && found.back() == '\n') found.pop_back();
  return found;
}

}  // namespace rt::e2e
