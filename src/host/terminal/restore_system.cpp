#include "restore_system.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__linux__)
#include <linux/kd.h>
#include <sys/sysmacros.h>
#endif

#include "monotonic_clock.h"
#include "terminal_restore.h"

namespace rt {

namespace {

bool terminalPath(int fd, char* path, std::size_t size, dev_t& device) {
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISCHR(status.st_mode)) return false;
  device = status.st_rdev;
  return ::ttyname_r(fd, path, size) == 0;
}

void waitForRoomUntil(int fd, std::int64_t deadline) { waitForRoom(fd, deadline); }

void dropUnreadOutput(int fd) { tcflush(fd, TCOFLUSH); }

int setSettings(int fd, const termios& settings) { return tcsetattr(fd, TCSANOW, &settings); }

void dropUnreadInput(int fd) { tcflush(fd, TCIFLUSH); }

int setKeyboardMode(int fd, int mode) {
#if defined(__linux__)
  return ::ioctl(fd, KDSKBMODE, mode);
#else
  (void)fd;
  (void)mode;
  errno = ENOTTY;
  return -1;
#endif
}

void closeConsole(int fd, bool controlling) {
  if (controlling) (void)::ioctl(fd, TIOCNOTTY);
  ::close(fd);
}

// A Linux virtual console, /dev/tty1 to /dev/tty63: a device that stays the same console for
// good, where a pseudo-terminal's number may be another's by now.
bool virtualConsole(dev_t device) {
#if defined(__linux__)
  constexpr unsigned consoleMajor = 4;
  constexpr unsigned lastConsole = 63;
  return major(device) == consoleMajor && minor(device) >= 1 && minor(device) <= lastConsole;
#else
  (void)device;
  return false;
#endif
}

// Looked at before the open as well as after: opened by a session leader without a controlling
// terminal, another device would become its controlling terminal.
int openConsole(const char* path, dev_t device, bool controlling) {
  struct stat status {};
  if (!virtualConsole(device) || ::stat(path, &status) != 0 || !S_ISCHR(status.st_mode) ||
      status.st_rdev != device) {
    return -1;
  }
  const int fd = ::open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC | (controlling ? 0 : O_NOCTTY));
  if (fd < 0) return -1;
  if (::fstat(fd, &status) != 0 || status.st_rdev != device) {
    closeConsole(fd, controlling);
    return -1;
  }
  return fd;
}

constexpr RestoreSystem realSystem{
    .now = monotonicMicros,
    .terminalPath = terminalPath,
    .write = writeAtOnce,
    .waitForRoom = waitForRoomUntil,
    .dropUnreadOutput = dropUnreadOutput,
    .setSettings = setSettings,
    .dropUnreadInput = dropUnreadInput,
    .setKeyboardMode = setKeyboardMode,
    .openConsole = openConsole,
    .closeConsole = closeConsole,
};

}  // namespace

const RestoreSystem& realRestoreSystem() { return realSystem; }

}  // namespace rt
