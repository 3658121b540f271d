// The console services every screen uses: text output on the 80x25 screen, the keyboard with
// its type-ahead buffer and the line editor, pauses, the clock and random numbers.
// A picture is held back until the program next reads the clock, waits, polls for a key, rings
// the bell or ends, and goes out then in one piece: so a stimulus is whole on the display before
// the clock is read, and nothing the person could see is ever later than that.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host.h"
#include "key_event_batch.h"
#include "random_source.h"
#include "text_screen.h"
#include "type_ahead_buffer.h"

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
  // The console's own cells, which may be ahead of the picture last shown.
  const TextScreen& screen() const { return screen_; }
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
  // The time of day as clockSeconds would read it now had the wall clock not been stepped since
  // the last clockSeconds (a change to or from summer time, a clock set by hand or by the
  // network): that reading carried on by the monotonic clock, to the hundredth and past midnight
  // as the time of day goes.
  float clockSecondsCarriedOn();
  void seedRandom(double x) { random_.seedRandom(x); }
  float randomInt(float n) { return random_.randomInt(n); }

  // Shows the held picture now, for a caller that must know it is on the display before it goes
  // on (without waiting, reading the clock or a key, which would show it too).
  void showPicture();

  // Moments on the host's monotonic clock, for a record of a reaction to the microsecond: when
  // the last picture had gone out, and when key-downs were last taken in from the host.
  MonoMicros pictureShownAt() const { return pictureShownAt_; }
  MonoMicros keyDownTakenAt() const { return keyDownTakenAt_; }
  // How far each of those readings lies after the reading just before the system call it
  // belongs to (the picture's write, the keys' read): what the machine may have held the
  // program back by there. 0 where the host has no such reading.
  MonoMicros pictureCallSpan() const { return pictureCallSpan_; }
  MonoMicros keyDownCallSpan() const { return keyDownCallSpan_; }
  // The host's count of the time the program was ready to run but waited for a processor.
  std::optional<MonoMicros> waitedForProcessor() { return host_.waitedForProcessor(); }
  // The first of those key-downs, when it typed nothing: which key it was, if the host knew.
  SilentKey silentKeyTaken() const { return silentKeyTaken_; }

  [[noreturn]] void endProgram(int status);

 private:
  // Shared between the program flow and the keyboard and timer events.
  struct PauseState {
    bool pauseActive = false;
    std::uint32_t pauseTicksLeft = 0;
    // A pause with a time limit counts ticks; one without (0 seconds) waits for a key-down.
    bool countdownArmed() const { return pauseTicksLeft > 0; }
  };

  // The picture changed (or its cursor did): it goes out at the next showPicture.
  void holdPicture() { pictureHeld_ = true; }
  void waitForHost(std::optional<MonoMicros> deadline);
  void ringBell();
  // The keyboard's event handling: a key-down ends a running pause, a key that produces
  // something goes to the type-ahead buffer, a break empties it and leaves the break note.
  void takeKeyEvents();
  void handleKeyEvents(std::span<KeyEvent> events);
  void takeKeys(std::string_view keys);
  void noteBreak();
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
  bool pictureHeld_ = false;
  TypeAheadBuffer typeAhead_;
  bool breakNoted_ = false;
  PauseState pause_;
  RandomSource random_;
  MonoMicros tickEpoch_;
  // The last clockSeconds reading, to the microsecond, and the monotonic time it was taken at.
  struct ClockReading {
    std::int64_t microsSinceMidnight = 0;
    MonoMicros at = 0;
  };
  ClockReading lastClockReading_;
  MonoMicros pictureShownAt_ = 0;
  MonoMicros keyDownTakenAt_ = 0;
  MonoMicros pictureCallSpan_ = 0;
  MonoMicros keyDownCallSpan_ = 0;
  SilentKey silentKeyTaken_ = SilentKey::none;
  KeyEventBatch events_;
};

}  // namespace rt
