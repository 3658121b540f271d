#include "console.h"

#include <algorithm>
#include <cstdlib>

#include "number_format.h"
#include "timer_ticks.h"

namespace rt {

Console::Console(Host& host) : host_(host), tickEpoch_(host.monotonicNow()) {}

void Console::present() {
  host_.present(screen_.cells(), cursor_);
  pictureShownAt_ = host_.monotonicNow();
}

void Console::clearScreen() {
  screen_.clearScreen();
  present();
}

void Console::moveCursor(int row, int column) { screen_.moveCursor(row, column); }

void Console::setColor(int color) { screen_.setColor(color); }

void Console::printText(std::string_view text) {
  screen_.printText(text);
  present();
}

void Console::printLine(std::string_view text) {
  screen_.printLine(text);
  present();
}

void Console::printSpaces(int count) {
  screen_.printSpaces(count);
  present();
}

void Console::printNumber(float value) {
  screen_.writeItem(formatNumber(value));
  present();
}

void Console::takeKeyEvents() {
  events_.clear();
  host_.takeInput(events_);
  const bool keyDown = std::ranges::any_of(
      events_, [](const KeyEvent& event) { return event.kind == KeyEvent::Kind::KeyDown; });
  if (keyDown) keyDownTakenAt_ = host_.monotonicNow();
  for (KeyEvent& event : events_) {
    if (event.kind == KeyEvent::Kind::Break) {
      breakNoted_ = true;
      continue;
    }
    if (pause_.pauseActive) pause_ = PauseState{};
    if (!event.keys.empty()) typeAhead_.push_back(std::move(event.keys));
  }
}

std::string Console::readKey() {
  // Keys already in the buffer come first, so the terminal is asked only when it is empty.
  if (typeAhead_.empty()) takeKeyEvents();
  if (typeAhead_.empty()) return {};
  std::string key = std::move(typeAhead_.front());
  typeAhead_.pop_front();
  return key;
}

std::string Console::waitForKey() {
  // Blocking between polls instead of spinning: the first key that readKey reports ends the
  // wait all the same.
  for (;;) {
    std::string key = readKey();
    if (!key.empty()) return key;
    host_.waitForInput(std::nullopt);
  }
}

void Console::pauseSeconds(std::int32_t seconds) {
  // Keys that are already waiting do not end the pause: take them in before it starts.
  takeKeyEvents();
  pause_.pauseTicksLeft = pauseTicks(seconds);
  pause_.countdownArmed = pause_.pauseTicksLeft > 0;
  std::int64_t lastTick = ticksSince(tickEpoch_, host_.monotonicNow());
  pause_.pauseActive = true;
  while (pause_.pauseActive) {
    std::optional<MonoMicros> deadline;
    if (pause_.countdownArmed) deadline = tickTime(tickEpoch_, lastTick + pause_.pauseTicksLeft);
    host_.waitForInput(deadline);
    takeKeyEvents();
    if (pause_.countdownArmed) countTicks(lastTick);
  }
}

void Console::countTicks(std::int64_t& lastTick) {
  const std::int64_t tick = ticksSince(tickEpoch_, host_.monotonicNow());
  const std::int64_t elapsed = tick - lastTick;
  lastTick = tick;
  if (elapsed >= pause_.pauseTicksLeft) {
    pause_ = PauseState{};
  } else {
    pause_.pauseTicksLeft -= static_cast<std::uint32_t>(elapsed);
  }
}

float Console::clockSeconds() {
  const TimeOfDay time = host_.timeOfDay();
  const long hundredths =
      ((time.hours * 60L + time.minutes) * 60L + time.seconds) * 100L + time.hundredths;
  // The double quotient is never close enough to a midpoint between two floats to round twice.
  return static_cast<float>(static_cast<double>(hundredths) / 100.0);
}

void Console::endProgram(int status) {
  host_.endProcess(status);
  std::abort();  // a host never comes back from ending the process
}

}  // namespace rt
