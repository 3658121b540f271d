#include "console.h"

#include <algorithm>
#include <cstdlib>

#include "key_codes.h"
#include "number_format.h"
#include "timer_ticks.h"

namespace rt {

namespace {
constexpr std::int64_t microsPerHundredth = 10'000;
constexpr std::int64_t microsPerDay = 86'400'000'000;

// The time of day as clockSeconds gives it: whole hundredths, in seconds in single precision.
float secondsOf(std::int64_t microsSinceMidnight) {
  const std::int64_t hundredths = microsSinceMidnight / microsPerHundredth;
  // The double quotient is never close enough to a midpoint between two floats to round twice.
  return static_cast<float>(static_cast<double>(hundredths) / 100.0);
}
// From a host's reading before a call to the caller's reading after it; 0 without the former.
MonoMicros spanSince(std::optional<MonoMicros> before, MonoMicros after) {
  return before ? std::max<MonoMicros>(0, after - *before) : 0;
}
}  // namespace

Console::Console(Host& host) : host_(host), tickEpoch_(host.monotonicNow()) {}

void Console::showPicture() {
  if (!pictureHeld_) return;
  pictureHeld_ = false;
  host_.present(screen_.cells(), cursor_);
  pictureShownAt_ = host_.monotonicNow();
  pictureCallSpan_ = spanSince(host_.pictureCallStartedAt(), pictureShownAt_);
}

void Console::waitForHost(std::optional<MonoMicros> deadline) {
  showPicture();
  host_.waitForInput(deadline);
}

void Console::ringBell() {
  // What was drawn before the beep is seen before it.
  showPicture();
  host_.ringBell();
}

void Console::clearScreen() {
  screen_.clearScreen();
  holdPicture();
}

void Console::moveCursor(int row, int column) { screen_.moveCursor(row, column); }

void Console::setColor(int color) { screen_.setColor(color); }

void Console::printText(std::string_view text) {
  screen_.writeItem(text);
  holdPicture();
}

void Console::printLine(std::string_view text) {
  screen_.printLine(text);
  holdPicture();
}

void Console::printSpaces(int count) {
  screen_.printSpaces(count);
  holdPicture();
}

void Console::printNumber(float value) {
  screen_.writeItem(formatNumber(value));
  holdPicture();
}

void Console::takeKeyEvents() {
  events_.take(host_, [this](std::span<KeyEvent> events) { handleKeyEvents(events); });
}

void Console::handleKeyEvents(std::span<KeyEvent> events) {
  const auto firstKeyDown = std::ranges::find(events, KeyEvent::Kind::KeyDown, &KeyEvent::kind);
  if (firstKeyDown != events.end()) {
    keyDownTakenAt_ = host_.monotonicNow();
    keyDownCallSpan_ = spanSince(host_.inputCallStartedAt(), keyDownTakenAt_);
    silentKeyTaken_ = firstKeyDown->silentKey;
  }
  // Keys that were waiting before these events came: a Ctrl-C behind them is a break, since
  // the editor would reach it only after all of them. Keys that come with it keep their order.
  bool keysWereWaiting = !typeAhead_.empty();
  for (KeyEvent& event : events) {
    if (event.kind == KeyEvent::Kind::KeyDown && pause_.pauseActive) pause_ = PauseState{};
    const bool breakKey =
        event.kind == KeyEvent::Kind::Break || (keysWereWaiting && event.keys == keys::ctrlC);
    if (breakKey) {
      noteBreak();
      keysWereWaiting = false;
      continue;
    }
    takeKeys(event.keys);
  }
}

void Console::takeKeys(std::string_view keys) {
  forEachKey(keys, [&](std::string key) {
    // A full buffer refuses the key; a burst of refused keys gets one bell.
    if (typeAhead_.put(std::move(key)) == TypeAheadBuffer::Arrival::RefusedFirst) ringBell();
  });
}

void Console::noteBreak() {
  // The break takes effect at the next line input, not behind the keys that wait.
  typeAhead_.clear();
  breakNoted_ = true;
}

std::string Console::readKey() {
  showPicture();
  // Keys already in the buffer come first, so the terminal is asked only when it is empty.
  if (typeAhead_.empty()) takeKeyEvents();
  if (typeAhead_.empty()) return {};
  return typeAhead_.take();
}

std::string Console::waitForKey() {
  // Blocking between polls instead of spinning: the first key that readKey reports ends the
  // wait all the same.
  for (;;) {
    std::string key = readKey();
    if (!key.empty()) return key;
    waitForHost(std::nullopt);
  }
}

void Console::pauseSeconds(std::int32_t seconds) {
  showPicture();
  // Keys that are already waiting do not end the pause: take them in before it starts.
  takeKeyEvents();
  pause_.pauseTicksLeft = pauseTicks(seconds);
  std::int64_t lastTick = ticksSince(tickEpoch_, host_.monotonicNow());
  pause_.pauseActive = true;
  while (pause_.pauseActive) {
    std::optional<MonoMicros> deadline;
    if (pause_.countdownArmed()) deadline = tickTime(tickEpoch_, lastTick + pause_.pauseTicksLeft);
    waitForHost(deadline);
    takeKeyEvents();
    if (pause_.countdownArmed()) countTicks(lastTick);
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
  showPicture();
  const TimeOfDay time = host_.timeOfDay();
  const std::int64_t hundredths =
      ((time.hours * 60LL + time.minutes) * 60LL + time.seconds) * 100LL + time.hundredths;
  lastClockReading_ = {hundredths * microsPerHundredth + time.microsPastHundredth,
                       host_.monotonicNow()};
  return secondsOf(lastClockReading_.microsSinceMidnight);
}

float Console::clockSecondsCarriedOn() {
  showPicture();
  const MonoMicros elapsed = host_.monotonicNow() - lastClockReading_.at;
  return secondsOf((lastClockReading_.microsSinceMidnight + elapsed) % microsPerDay);
}

void Console::endProgram(int status) {
  showPicture();
  host_.endProcess(status);
  std::abort();  // a host never comes back from ending the process
}

}  // namespace rt
