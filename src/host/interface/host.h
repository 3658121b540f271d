// What the console needs from the machine it runs on: a place to show the cell grid, a bell,
// key events, a monotonic clock, the time of day and a way to end the process. The host knows
// nothing of scrolling, key strings' meaning or pauses; the console above it owns all of that.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cell_grid.h"
#include "key_codes.h"

namespace rt {

// Microseconds on a clock that never jumps; only differences matter.
using MonoMicros = std::int64_t;

struct TimeOfDay {
  int hours = 0;                // 0..23
  int minutes = 0;              // 0..59
  int seconds = 0;              // 0..59
  int hundredths = 0;           // 0..99
  int microsPastHundredth = 0;  // 0..9999
};

enum class CursorShape : std::uint8_t { Underline, HalfBlock };

struct CursorState {
  bool visible = false;
  CursorShape shape = CursorShape::Underline;
  int row = 1;
  int column = 1;
  bool operator==(const CursorState&) const = default;
};

// One thing that happened on the keyboard.
struct KeyEvent {
  enum class Kind : std::uint8_t {
    KeyDown,  // a key went down; `keys` is what it puts in the type-ahead buffer (may be empty)
    Break,    // Ctrl-Break: never reaches the buffer, only noted for the line editor
  };
  Kind kind = Kind::KeyDown;
  std::string keys;
  // Which key a key-down that types nothing was, where the host can tell (a lone Shift, Caps
  // Lock), for the record of a reaction.
  SilentKey silentKey = SilentKey::none;
  bool operator==(const KeyEvent&) const = default;
};

inline KeyEvent keyDownEvent(std::string keys) {
  return KeyEvent{KeyEvent::Kind::KeyDown, std::move(keys)};
}
inline KeyEvent silentKeyDownEvent(SilentKey key) {
  return KeyEvent{KeyEvent::Kind::KeyDown, {}, key};
}
inline KeyEvent breakEvent() { return KeyEvent{KeyEvent::Kind::Break, {}}; }

class Host {
 public:
  virtual ~Host() = default;

  // Shows the cells and the cursor; visible on the display when this returns.
  virtual void present(const CellGrid& cells, const CursorState& cursor) = 0;
  virtual void ringBell() = 0;

  // Appends every key event that has arrived so far; never waits.
  virtual void takeInput(std::vector<KeyEvent>& events) = 0;
  // Returns when input is there to take, or at the deadline, whichever comes first.
  virtual void waitForInput(std::optional<MonoMicros> deadline) = 0;

  virtual MonoMicros monotonicNow() = 0;
  // The monotonic clock's reading just before the system call that sent the last picture out,
  // and just before the one that read the key events last taken in. With the caller's reading
  // straight after present() or takeInput(), each bounds the moment the picture went out or the
  // keys were read: the wider apart, the longer the machine held the program back there. Nothing
  // where the host's readings are the display's own time stamps (the page's frame and key event).
  virtual std::optional<MonoMicros> pictureCallStartedAt() const { return std::nullopt; }
  virtual std::optional<MonoMicros> inputCallStartedAt() const { return std::nullopt; }
  // How long in all the program has so far been ready to run while the machine ran something
  // else (woken by a key, say, and left waiting for a processor), where the system tells it.
  // It may cost a system call: it is asked only outside the measured moments.
  virtual std::optional<MonoMicros> waitedForProcessor() { return std::nullopt; }
  // Read afresh at every call.
  virtual TimeOfDay timeOfDay() = 0;

  // Puts the display back as it was found and ends the process with this status.
  [[noreturn]] virtual void endProcess(int status) = 0;
};

}  // namespace rt
