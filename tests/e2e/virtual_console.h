// The real program on a real Linux virtual console, as root: started by a shell that stays on
// the console, its keys put into the console's input as the keyboard gives them in medium-raw
// mode (key codes, bit 7 for a release), its screen read from the console's own cell memory.
// Whatever a test does, the console's keyboard mode, lock flags and the console shown are put
// back as they were found. Tests that share a console take turns on it. The console is opened
// afresh for each look: the end of the shell, its session leader, hangs up every descriptor opened
// before.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace rt::e2e {

using namespace std::chrono_literals;

// Key codes of the PC keyboard as the console gives them.
namespace keyCodes {
inline constexpr int escape = 1, one = 2, two = 3, backspace = 14, q = 16, y = 21, enter = 28,
                     leftCtrl = 29, a = 30, l = 38, leftShift = 42, z = 44, c = 46, b = 48,
                     leftAlt = 56, space = 57, capsLock = 58, f1 = 59, numLock = 69, pause = 119,
                     left = 105;
}  // namespace keyCodes
std::string press(int key);
std::string release(int key);
std::string tap(int key);
// `keys` with `modifier` held down around them.
std::string with(int modifier, const std::string& keys);

class VirtualConsole {
 public:
  // Why the program cannot be tried on virtual console `number` here (not root, no such
  // console), if it cannot.
  static std::optional<std::string> unavailable(int number);

  explicit VirtualConsole(int number);
  ~VirtualConsole();
  VirtualConsole(const VirtualConsole&) = delete;
  VirtualConsole& operator=(const VirtualConsole&) = delete;

  // Clears the console and starts the program on it under a shell that stays, which notes the
  // terminal's settings before and after and the exit status of `command` (in which "$0" is the
  // program). Returns once the program has taken the keyboard (its mode is medium-raw), false if it
  // did not within a few seconds.
  bool start(const std::string& command = "\"$0\"");
  // Starts the program as start does, but without the right to set the console's keyboard mode:
  // the console is not its controlling terminal and the capability to configure terminals is
  // dropped. Returns once the program runs.
  bool startWithoutTheRightToTheKeyboard();
  // Puts key codes into the console's input, one by one as the keyboard gives them. For a program
  // started without the right to the keyboard, which reads the console's bytes, they are the
  // bytes of one key (or of keys typed together) and go in at once, as the console puts in a
  // key's sequence: the program finds them all in one read.
  void send(const std::string& keyCodes);
  // Presses the key again and again until `shown` holds, at most `timeout`.
  bool pressUntil(const std::string& keyCodes, const std::function<bool()>& shown,
                  std::chrono::milliseconds timeout);
  // Through the start-up banner to the menu's input, each pause ended by `pauseKey`; each
  // picture must come within `stepTimeout`.
  bool reachMenu(const std::string& pauseKey, std::chrono::milliseconds stepTimeout = 5s);
  bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout);

  // The row as UTF-8, and its colours: the console colour number in base 32, "." for a blank.
  std::string rowText(int row) const;
  std::string rowColors(int row) const;
  bool showsText(int row, int column, const std::string& text) const;
  bool waitForRow(int row, const std::string& text, std::chrono::milliseconds timeout = 5s);
  std::vector<std::string> allRows() const;
  int cursorRow() const;
  int cursorColumn() const;

  // The console's keyboard mode and lock flags now, and as the test found them.
  int keyboardMode() const;
  int modeFound() const { return modeFound_; }
  unsigned lockFlags() const;
  void setLockFlags(unsigned flags);
  // The console shown now; showing one, and waiting until it is shown. The console shown at the
  // start is shown again at the end.
  static int activeConsole();
  bool show(int console);
  int number() const { return number_; }
  const std::string& device() const { return device_; }
  // The shell started on the console (the program itself once the shell has exec'd it).
  pid_t shellPid() const { return shell_; }
  // The console's settings as `stty -g` writes them: now, read through a descriptor opened
  // afresh, and as the shell noted them before the program.
  std::string settingsNow() const;
  std::string settingsFound() const;

  // The program under the shell, 0 once it has gone.
  pid_t programPid() const;
  // The program's exit status as the shell saw it (128 + the signal for a signal's end), once
  // the shell has ended; none if that did not happen within `timeout`.
  std::optional<int> waitExit(std::chrono::milliseconds timeout = 10s);
  // Whether the terminal's settings after the program are those before it.
  bool settingsKept() const;

 private:
  // Starts the shell with the script; `controlling`: the console is its controlling terminal.
  void launch(const std::string& command, bool controlling);

  int number_;
  int lock_;  // held while the console is this test's: tests side by side may share one
  std::string device_;
  test::ScratchFolder folder_;
  bool readsBytes_ = false;  // started without the right to the keyboard
  int modeFound_ = -1;
  unsigned lockFlagsFound_ = 0;
  int activeFound_ = 0;
  bool switched_ = false;
  pid_t shell_ = 0;
};

// Entries of the kernel's keymap, which all consoles share, changed for one test and put back
// as they were whatever its outcome.
class KeymapChange {
 public:
  struct Entry {
    int table;
    int key;
    std::uint16_t symbol;
  };
  KeymapChange(const std::string& device, const std::vector<Entry>& entries);
  ~KeymapChange();
  KeymapChange(const KeymapChange&) = delete;
  KeymapChange& operator=(const KeymapChange&) = delete;
  // The symbol an entry holds now.
  static std::uint16_t symbolAt(const std::string& device, int table, int key);

 private:
  std::string device_;
  std::vector<Entry> saved_;
};

}  // namespace rt::e2e
