// The calls the restore makes to the system: the clock and the terminal's descriptors. The real
// ones unless a test puts a clock and a terminal of its own in their place, so that the restore's
// waits, its hand-over to the guardian and its way round a hung-up console run as table rows.
// Plain function pointers: a signal handler calls them.
#pragma once

#include <cstddef>
#include <cstdint>

#include <sys/types.h>
#include <termios.h>

namespace rt {

struct RestoreSystem {
  // The monotonic clock, in microseconds.
  std::int64_t (*now)();
  // The path and the device of the terminal at `fd` (false when it has none): the way back to
  // it once it is hung up.
  bool (*terminalPath)(int fd, char* path, std::size_t size, dev_t& device);
  // One write that never waits: as write(2), EAGAIN when the terminal takes nothing now.
  ssize_t (*write)(int fd, const char* data, std::size_t length);
  // Returns when `fd` takes bytes again, when a signal comes, or at `deadline`.
  void (*waitForRoom)(int fd, std::int64_t deadline);
  // Drops the output the terminal has not read yet.
  void (*dropUnreadOutput)(int fd);
  // As tcsetattr(TCSANOW): 0, or -1 with errno.
  int (*setSettings)(int fd, const termios& settings);
  // Drops the keys typed and not read yet.
  void (*dropUnreadInput)(int fd);
  // As ioctl(KDSKBMODE): 0, or -1 with errno.
  int (*setKeyboardMode)(int fd, int mode);
  // The console at `path` opened again, if it is still the device `device`; -1 otherwise.
  // `controlling`: it becomes the controlling terminal of a session leader that has none.
  int (*openConsole)(const char* path, dev_t device, bool controlling);
  // Closes what openConsole opened; a controlling terminal is let go first, so that the end of
  // the session does not hang it up once more.
  void (*closeConsole)(int fd, bool controlling);
};

// The system's own calls.
const RestoreSystem& realRestoreSystem();
// Puts `system` in place of the calls the restore makes, until the next call.
void useRestoreSystem(const RestoreSystem& system);
// Forgets the terminal, the undo steps and every restore begun, as in a process just started.
void forgetTerminal();

}  // namespace rt
