// The Linux virtual console's own keyboard: taken in medium-raw mode for as long as the program
// runs, so that every press and release arrives as a key code, and what the keys ask of the
// console done as the console would do it (switching consoles, the lock flags and their lights).
// The mode found is put back by every restore of the terminal.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "host.h"
#include "linux_keyboard.h"

namespace rt {

class LinuxConsole {
 public:
  // The keyboard of the terminal at `fd`, if it is a Linux virtual console whose keyboard mode
  // the program may set; none, and nothing changed, otherwise.
  static std::unique_ptr<LinuxConsole> take(int fd);

  LinuxConsole(int fd, LinuxKeyboard keyboard);

  // Decodes the key codes of one read, and switches consoles or sets the lock flags as the keys
  // ask.
  void decode(std::string_view bytes, std::vector<KeyEvent>& events);
  // Medium-raw mode again after a stop, whose restore put the mode found back; the keys held and
  // the lock flags are the console's as they are now. False when the mode can no longer be set.
  bool takeAgain();
  LinuxKeyboard& keyboard() { return keyboard_; }

 private:
  int fd_;
  LinuxKeyboard keyboard_;
};

}  // namespace rt
