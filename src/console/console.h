// The console services every screen uses: text output on the 80x25 screen, the keyboard with
// its type-ahead buffer and the line editor, pauses, the clock and random numbers. Each
// operation has taken effect on the visible screen when it returns.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "host.h"
#include "random_source.h"
#include "text_screen.h"

namespace rt {

class LineEcho;
class LineEditor;

class Console {
 public:
  explicit Console(Host& host);

  // Text screen.
  int cursorRow() const { return screen_.cursorRow(); }
  int cursorColumn() const { return screen_.cursorColumn(); }
  int currentColor() const { return screen_.currentColor(); }
  void clearScreen();
  void moveCursor(int row, int column);
  void setColor(int color);
  void printText(std::string_view text);
  void printLine(std::string_view text);
  void printSpaces(int count);
  void printNumber(float value);

  // Keyboard.
  std::string readKey();
  // Returns the key that ended the wait, for a caller that wants to know it.
  std::string waitForKey();
  std::string readLine(std::string_view prompt);

  // Time and chance.
  void pauseSeconds(std::int32_t seconds);
  float clockSeconds();
  void seedRandom(double x) { random_.seedRandom(x); }
  float randomInt(float n) { return random_.randomInt(n); }

  // Moments on the host's monotonic clock, for a record of a reaction to the microsecond: when
  // the last picture had gone out, and when key-downs were last taken in from the host.
  MonoMicros pictureShownAt() const { return pictureShownAt_; }
  MonoMicros keyDownTakenAt() const { return keyDownTakenAt_; }

  [[noreturn]] void endProgram(int status);

 private:
  // Shared between the program flow and the keyboard and timer events.
  struct PauseState {
    bool pauseActive = false;
    bool countdownArmed = false;
    std::uint32_t pauseTicksLeft = 0;
  };

  void present();
  // The keyboard's event handling: a key-down ends a running pause, a key that produces
  // something goes to the type-ahead buffer, Ctrl-Break leaves the break note.
  void takeKeyEvents();
  void countTicks(std::int64_t& lastTick);

  // Line input.
  void editLine(LineEditor& editor, LineEcho& echo);
  void typeGroup(LineEditor& editor, std::string first);
  std::string nextLineKey(const LineEditor& editor, LineEcho& echo);
  void finishLine(const LineEditor& editor, LineEcho& echo);
  [[noreturn]] void handleBreak();
  void writeSystemText(std::string_view text);

  Host& host_;
  TextScreen screen_;
  CursorState cursor_;
  std::deque<std::string> typeAhead_;
  bool breakNoted_ = false;
  PauseState pause_;
  RandomSource random_;
  MonoMicros tickEpoch_;
  MonoMicros pictureShownAt_ = 0;
  MonoMicros keyDownTakenAt_ = 0;
  std::vector<KeyEvent> events_;
};

}  // namespace rt
