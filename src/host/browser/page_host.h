// The host in a web page: the grid drawn on the page's canvas, keys from the page's keyboard
// events, the clocks of the browser. The program's blocking waits wait on the browser's event
// loop (the page script resolves them), so the page does no work while the program waits.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "bell_limiter.h"
#include "host.h"

namespace rt {

class PageHost final : public Host {
 public:
  PageHost();

  void present(const CellGrid& cells, const CursorState& cursor) override;
  void ringBell() override;
  void takeInput(std::vector<KeyEvent>& events) override;
  void waitForInput(std::optional<MonoMicros> deadline) override;
  MonoMicros monotonicNow() override;
  // The page's holding back is the time it has been out of sight in all: the browser shows none
  // of it then and runs none of its frames, so a test it spans counts the time away.
  std::optional<MonoMicros> waitedForProcessor() override;
  TimeOfDay timeOfDay() override;
  [[noreturn]] void endProcess(int status) override;

 private:
  // The console reads the monotonic clock right after a picture has been presented and right
  // after key-downs have been taken in, for the record's precise time. Those readings are the
  // moments the browser itself gives: the frame that showed the picture, and the first key
  // event's own time stamp, not the later moment at which the program got to them.
  std::optional<MonoMicros> nextReading_;
  std::array<std::uint8_t, screenRows * screenColumns * 2> picture_{};
  BellLimiter bell_;
};

}  // namespace rt
