// A program on a real Linux virtual console, for the benchmarks: started by a shell that stays
// on the console, as a person's program is, its keys put into the console's input as the keyboard
// gives them in medium-raw mode, and its screen watched in the console's cell memory, whose
// changes a poll sees. The console is taken only when nobody uses it (no process holds it open,
// its keyboard is in a normal mode, the tests' lock on it is free), and its keyboard mode and
// terminal settings are put back as found at the end.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <optional>
#include <string>

namespace rt::bench {

// Key codes of the PC keyboard as the console gives them; a release has bit 7 set.
namespace consoleKeys {
inline constexpr unsigned char escape = 1, one = 2, zero = 11, leftShift = 42;
inline constexpr unsigned char released = 0x80;
}  // namespace consoleKeys

struct CellPosition {
  int row = 0;  // from 0, as the cell memory counts
  int column = 0;
};

class ConsoleSession {
 public:
  // Why no benchmark can run on console `number` now, if none can.
  static std::optional<std::string> unavailable(int number);

  // Takes the console (unavailable() must have said nothing) and clears its screen.
  explicit ConsoleSession(int number);
  ~ConsoleSession();
  ConsoleSession(const ConsoleSession&) = delete;
  ConsoleSession& operator=(const ConsoleSession&) = delete;

  // Starts `program` (with `argument`, unless empty) on the console under a shell; returns once it
  // has put the keyboard in medium-raw mode, false if it did not within `timeout`.
  bool start(const std::string& program, const std::string& argument,
             std::chrono::milliseconds timeout);
  // Puts one key code into the console's input. Returns the moment right before.
  std::chrono::steady_clock::time_point send(unsigned char keyCode);
  // Presses and releases the key every 30 ms until `row` shows `text` from `column` on.
  bool pressUntilShown(unsigned char keyCode, CellPosition at, const std::string& text,
                       std::chrono::milliseconds timeout);
  // Presses a key and returns the microseconds until the cell at the cursor shows `character`,
  // seen by a poll on the cell memory that wakes at each change of the screen. None if the cell
  // did not change so within `timeout`. The key stays down.
  std::optional<double> pressAndTimeCell(unsigned char keyCode, char character,
                                         std::chrono::milliseconds timeout);
  // Waits until the cursor is at `at`.
  bool waitForCursor(CellPosition at, std::chrono::milliseconds timeout);

  CellPosition cursor() const;
  std::string rowText(int row) const;
  int keyboardMode() const;
  pid_t programPid() const;
  int number() const { return number_; }

  // Ends the program with SIGTERM, and its shell after it. Returns whether the keyboard mode and
  // the terminal's settings were as found afterwards (they are put back if they were not).
  bool end();

 private:
  std::string cells() const;
  bool restoreFound();

  int number_;
  std::string device_;
  int lock_ = -1;
  int console_ = -1;  // for the keys; hung up by the shell's end
  std::string folder_;
  int attributes_ = -1;  // the cell memory with attributes: a header, then a cell in two bytes
  int modeFound_ = -1;
  termios settingsFound_{};
  pid_t shell_ = 0;
};

}  // namespace rt::bench
