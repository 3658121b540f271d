/*
 * Drives a program on a virtual console and times its echo: key codes go in through the terminal's
 * input, and the screen is read back from a device node made for the console's cell memory. The
 * constructor takes the lock and records the keyboard mode and settings before start() forks the
 * shell. The timing, cursor and text calls all read through the one cell memory descriptor, where
 * a read also ends the change a poll would report. end() stops the processes and puts the console
 * back; the destructor does so for a session that was not ended.
 */
#include "bench/console_session.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/kd.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/e2e/process_state.h"

namespace rt::bench {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int ttyMajor = 4;
// The console's cell memory with attributes: character major 7, minor 128 + the console.
constexpr int cellMemoryMajor = 7;
// Console 40, for example, has its cells at major 7, minor 168.
constexpr int attributeCellsMinor = 128;
constexpr std::size_t headerBytes = 4;  // rows, columns, cursor column, cursor row

// The console opened for one look or change: the shell's end hangs up descriptors opened before.
class Opened {
 public:
  // O_NOCTTY keeps the console from becoming the harness's own controlling terminal. A failed open
  // leaves -1, which the conversion to int passes on for the caller to test.
  explicit Opened(const std::string& device)
      : fd_(::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {}
  ~Opened() {
    if (fd_ >= 0) ::close(fd_);
  }
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;
  operator int() const { return fd_; }

 private:
  int fd_;
};

std::string lockPath(int number) {
  // The end-to-end tests take the same lock, so that they and a benchmark take turns.
  return "/tmp/reaction-test-console-" + std::to_string(number) + ".lock";
}

// A process that has the console open, or as its controlling terminal; 0 if none has.
pid_t userOf(const std::string& device, dev_t number) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(name));
    // unavailable() has the console open itself while this runs, so the harness would otherwise
    // find itself.
    if (pid == ::getpid()) continue;
    const std::vector<std::string> fields = e2e::statFields(pid);
    // The field is compared as a device number: for console 40 that is 4 * 256 + 40 = 1064.
    if (fields.size() > 4 && std::stoul(fields[4]) == number) return pid;
    // Processes may end during the walk: a descriptor folder that cannot be opened gives no
    // entries, and a link that is gone reads as an empty path, which matches no device.
    std::error_code unreadable;
    for (const auto& fd : std::filesystem::directory_iterator(entry.path() / "fd", unreadable)) {
      std::error_code gone;
      if (std::filesystem::read_symlink(fd.path(), gone) == device) return pid;
    }
  }
  return 0;
}

// Compares field by field; the line discipline and the speeds are left out, so a change in those
// alone counts as the same.
bool sameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace

std::optional<std::string> ConsoleSession::unavailable(int number) {
  if (::geteuid() != 0) {
    return "needs root (keys go into another console's input, its keyboard mode is set)";
  }
  const std::string device = "/dev/tty" + std::to_string(number);
  const Opened console(device);
  if (console < 0) return "no virtual console " + device;
  int mode = -1;
  if (::ioctl(console, KDGKBMODE, &mode) != 0) return device + " is no Linux virtual console";
  // Any other mode, medium-raw among them, means that a program has taken the keyboard.
  if (mode != K_XLATE && mode != K_UNICODE) {
    return device + "'s keyboard is in mode " + std::to_string(mode) + ": in use";
  }
  if (const pid_t user = userOf(device, makedev(ttyMajor, number))) {
    return device + " is in use by process " + std::to_string(user);
  }
  const int lock = ::open(lockPath(number).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  // Only a look: the lock is tried without waiting and dropped by the close below. The constructor
  // takes it anew and holds it.
  const bool free = lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) == 0;
  if (lock >= 0) ::close(lock);
  if (!free) return device + " is in use by a test";
  return std::nullopt;
}

// device_ must stay declared before console_, whose initializer reads it.
ConsoleSession::ConsoleSession(int number)
    : number_(number),
      device_("/dev/tty" + std::to_string(number)),
      lock_(::open(lockPath(number).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)),
      console_(::open(device_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {
  // Waits for as long as a test or another session holds the lock.
  if (lock_ >= 0) ::flock(lock_, LOCK_EX);
  ::ioctl(console_, KDGKBMODE, &modeFound_);
  tcgetattr(console_, &settingsFound_);
  char folder[] = "/tmp/reaction-console-bench-XXXXXX";
  if (::mkdtemp(folder) != nullptr) folder_ = folder;
  // The node lives in a folder of its own, which the destructor removes with it.
  const std::string node = folder_ + "/attributes";
  ::mknod(node.c_str(), S_IFCHR | 0600, makedev(cellMemoryMajor, attributeCellsMinor + number));
  attributes_ = ::open(node.c_str(), O_RDONLY | O_CLOEXEC);
  // The first poll starts the watch for changes; a read ends the change seen so far.
  pollfd watch{attributes_, POLLPRI, 0};
  ::poll(&watch, 1, 0);
  const std::string clear = "\x1b[H\x1b[2J";
  if (::write(console_, clear.data(), clear.size()) < 0) return;
}

ConsoleSession::~ConsoleSession() {
  if (shell_ > 0) {
    // The program goes first: it is found through the shell's list of children, which is gone once
    // the shell is. shell_ is 0 after end() and -1 after a failed fork, so neither comes here.
    if (const pid_t program = programPid(); program > 0) ::kill(program, SIGKILL);
    ::kill(shell_, SIGKILL);
    ::waitpid(shell_, nullptr, 0);
  }
  // Only after the processes are dead, so that they cannot change the mode again.
  restoreFound();
  if (attributes_ >= 0) ::close(attributes_);
  if (console_ >= 0) ::close(console_);
  if (!folder_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  // The lock goes last, so that whoever waits for it finds the console already put back.
  if (lock_ >= 0) ::close(lock_);
}

bool ConsoleSession::start(const std::string& program, const std::string& argument,
                           std::chrono::milliseconds timeout) {
  // The program's path arrives as $0 and its argument as "$@", not pasted into the script, so
  // spaces in them do no harm.
  const std::string script = "exec <>" + device_ + " >&0 2>&0; \"$0\" \"$@\"";
  shell_ = ::fork();
  // The child leads a new session without a terminal, so the console the script opens becomes its
  // controlling terminal.
  if (shell_ == 0) {
    ::setsid();
    // With no argument the list ends early and "$@" expands to nothing, where an empty string
    // would reach the program as an argument.
    const char* arguments[] = {"sh",
                               "-c",
                               script.c_str(),
                               program.c_str(),
                               argument.empty() ? nullptr : argument.c_str(),
                               nullptr};
    ::execv("/bin/sh", const_cast<char* const*>(arguments));
    ::_exit(127);
  }
  const auto deadline = Clock::now() + timeout;
  // The change to medium-raw is the sign that the program is ready for key codes. On a timeout the
  // shell is left running, for end() or the destructor to stop.
  while (keyboardMode() != K_MEDIUMRAW) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

Clock::time_point ConsoleSession::send(unsigned char keyCode) {
  // Taken before the call, so that a measured time includes putting the key in.
  const Clock::time_point sent = Clock::now();
  ::ioctl(console_, TIOCSTI, &keyCode);
  return sent;
}

bool ConsoleSession::pressUntilShown(unsigned char keyCode, CellPosition at,
                                     const std::string& text, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  const auto shown = [&] {
    // at.column must not lie past the end of the row's text, or compare() throws.
    return rowText(at.row).compare(static_cast<std::size_t>(at.column), text.size(), text) == 0;
  };
  while (!shown()) {
    if (Clock::now() >= deadline) return false;
    send(keyCode);
    // The release is the same code with bit 7 set: 42 for the press of left Shift, 170 for its
    // release.
    send(keyCode | consoleKeys::released);
    std::this_thread::sleep_for(30ms);
  }
  return true;
}

std::optional<double> ConsoleSession::pressAndTimeCell(unsigned char keyCode, char character,
                                                       std::chrono::milliseconds timeout) {
  unsigned char header[headerBytes] = {};
  if (::pread(attributes_, header, sizeof header, 0) != sizeof header) return std::nullopt;
  // The cursor is read before the key, as the echo moves it on. With 80 columns and the cursor at
  // row 4, column 61, the cell is number 381 and its character lies at byte 4 + 2 * 381 = 766.
  const off_t cell = static_cast<off_t>(headerBytes) + 2 * (header[3] * header[1] + header[2]);
  char shown = 0;
  // Read once more just before the key: the poll then waits for a change after this moment.
  if (::pread(attributes_, &shown, 1, cell) != 1) return std::nullopt;
  const Clock::time_point sent = send(keyCode);
  const Clock::time_point deadline = sent + timeout;
  std::optional<double> took;
  while (!took) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() < 0) break;
    pollfd watch{attributes_, POLLPRI, 0};
    // The time left is cut to whole milliseconds, so one is added: with 0.4 ms left the poll still
    // sleeps up to 1 ms instead of spinning on a timeout of 0.
    const int ready = ::poll(&watch, 1, static_cast<int>(left.count()) + 1);
    // Taken before the cell is read, so that the check itself is not in the figure.
    const Clock::time_point seen = Clock::now();
    if (ready < 0 && errno != EINTR) break;
    // Any change of the screen wakes the poll, so the cell decides, and this read also lets the
    // next poll wait for a newer change. The cell must not hold the character before the key, or
    // an unrelated change would pass for the echo.
    if (ready > 0 && ::pread(attributes_, &shown, 1, cell) == 1 && shown == character) {
      took = std::chrono::duration<double, std::micro>(seen - sent).count();
    }
  }
  return took;
}

bool ConsoleSession::waitForCursor(CellPosition at, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    const CellPosition now = cursor();
    if (now.row == at.row && now.column == at.column) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
}

std::string ConsoleSession::cells() const {
  // Room for the header and 8190 cells; a screen of 80 by 25 takes 4004 bytes. One read fetches
  // both, and a failed one gives an empty string.
  std::string bytes(16384, '\0');
  const ssize_t count = ::pread(attributes_, bytes.data(), bytes.size(), 0);
  bytes.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
  return bytes;
}

CellPosition ConsoleSession::cursor() const {
  const std::string bytes = cells();
  // No cursor is ever at -1, so waitForCursor() simply goes on waiting after a failed read.
  if (bytes.size() < headerBytes) return {-1, -1};
  // Through unsigned char, as a column from 128 on would turn negative where char is signed.
  return {static_cast<unsigned char>(bytes[3]), static_cast<unsigned char>(bytes[2])};
}

// ASCII only: the cell memory holds the font's position of each character, which for ASCII is
// the character itself.
std::string ConsoleSession::rowText(int row) const {
  const std::string bytes = cells();
  if (bytes.size() < headerBytes) return {};
  const int columns = static_cast<unsigned char>(bytes[1]);
  std::string text;
  for (int column = 0; column < columns; ++column) {
    // Every second byte is a character, the other its attribute: row 4 of an 80-column screen
    // starts at byte 4 + 2 * 320 = 644.
    const std::size_t at = headerBytes + 2 * static_cast<std::size_t>(row * columns + column);
    if (at >= bytes.size()) break;
    text += bytes[at];
  }
  return text;
}

int ConsoleSession::keyboardMode() const {
  // Stays -1 if the console cannot be asked, which equals no keyboard mode.
  int mode = -1;
  ::ioctl(Opened(device_), KDGKBMODE, &mode);
  return mode;
}

pid_t ConsoleSession::programPid() const {
  std::ifstream children("/proc/" + std::to_string(shell_) + "/task/" + std::to_string(shell_) +
                         "/children");
  pid_t program = 0;
  // The first child listed, or 0 if there is none. Callers must test for that before kill(), since
  // process 0 there means the harness's own process group.
  return children >> program ? program : 0;
}

bool ConsoleSession::end() {
  if (shell_ <= 0) return restoreFound();
  if (const pid_t program = programPid(); program > 0) ::kill(program, SIGTERM);
  const auto deadline = Clock::now() + 10s;
  // Nothing signals the shell at first: it is expected to end by itself once its program has, and
  // 0 means that it still runs.
  while (::waitpid(shell_, nullptr, WNOHANG) == 0) {
    if (Clock::now() >= deadline) {
      if (const pid_t program = programPid(); program > 0) ::kill(program, SIGKILL);
      ::kill(shell_, SIGKILL);
      ::waitpid(shell_, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(5ms);
  }
  // The shell has been reaped and its number may be given to another process, so the destructor
  // must not signal it.
  shell_ = 0;
  return restoreFound();
}

bool ConsoleSession::restoreFound() {
  if (modeFound_ < 0) return false;
  const Opened console(device_);
  int mode = -1;
  termios settings{};
  ::ioctl(console, KDGKBMODE, &mode);
  tcgetattr(console, &settings);
  // Judged before anything is put back, so the result tells how the program left the console.
  const bool kept = mode == modeFound_ && sameSettings(settings, settingsFound_);
  if (mode != modeFound_) ::ioctl(console, KDSKBMODE, modeFound_);
  if (!sameSettings(settings, settingsFound_)) tcsetattr(console, TCSANOW, &settingsFound_);
  return kept;
}

}  // namespace rt::bench
