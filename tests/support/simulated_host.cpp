#include "support/simulated_host.h"

#include <algorithm>
#include <cmath>

namespace rt {

namespace {
constexpr MonoMicros microsPerDay = 86'400'000'000;
}  // namespace

SimulatedHost::SimulatedHost(double startOfDay) : startOfDay_(micros(startOfDay)) {}

MonoMicros SimulatedHost::micros(double seconds) {
  return static_cast<MonoMicros>(std::llround(seconds * 1e6));
}

void SimulatedHost::add(MonoMicros at, KeyEvent event) {
  // Keep the script sorted; equal moments keep the order in which they were added.
  const auto place =
      std::upper_bound(script_.begin() + static_cast<std::ptrdiff_t>(next_), script_.end(), at,
                       [](MonoMicros t, const Scripted& s) { return t < s.at; });
  script_.insert(place, Scripted{at, std::move(event)});
}

void SimulatedHost::keyAt(double seconds, std::string keys) {
  add(micros(seconds), keyDownEvent(std::move(keys)));
}

void SimulatedHost::typeAt(double seconds, std::string_view text) {
  for (char character : text) keyAt(seconds, std::string(1, character));
}

void SimulatedHost::modifierAt(double seconds, SilentKey key) {
  add(micros(seconds), silentKeyDownEvent(key));
}

void SimulatedHost::breakAt(double seconds) { add(micros(seconds), breakEvent()); }

void SimulatedHost::stepWallClockAt(double seconds, double step) {
  wallClockSteps_.push_back(WallClockStep{micros(seconds), micros(step)});
}

const SimulatedHost::Frame* SimulatedHost::frameAt(double seconds) const {
  const MonoMicros at = micros(seconds);
  const Frame* shown = nullptr;
  for (const Frame& frame : frames_) {
    if (frame.at > at) break;
    shown = &frame;
  }
  return shown;
}

std::size_t SimulatedHost::framesPresentedAt(MonoMicros at) const {
  std::size_t count = 0;
  for (const Frame& frame : frames_) count += frame.at == at ? 1 : 0;
  return count;
}

const SimulatedHost::Frame& SimulatedHost::lastFrame() const {
  if (frames_.empty()) throw std::logic_error("nothing was presented");
  return frames_.back();
}

void SimulatedHost::present(const CellGrid& cells, const CursorState& cursor) {
  frames_.push_back(Frame{now_, cells, cursor});
}

std::vector<MonoMicros> SimulatedHost::bells() const {
  std::vector<MonoMicros> times;
  for (const Moment& bell : bellMoments_) times.push_back(bell.at);
  return times;
}

void SimulatedHost::ringBell() { bellMoments_.push_back(Moment{now_, frames_.size()}); }

void SimulatedHost::takeInput(std::vector<KeyEvent>& events) {
  while (next_ < script_.size() && script_[next_].at <= now_) {
    events.push_back(script_[next_++].event);
  }
}

void SimulatedHost::waitForInput(std::optional<MonoMicros> deadline) {
  // The clock stays on the script's moments: the late wake-up shows in the count alone.
  waitedForProcessor_ += wakeUpsHeldBack_;
  if (next_ < script_.size() && (!deadline || script_[next_].at <= *deadline)) {
    now_ = std::max(now_, script_[next_].at);
    return;
  }
  if (!deadline) throw ScriptRanOut("the program waits for a key, but the script has no keys left");
  now_ = std::max(now_, *deadline);
}

MonoMicros SimulatedHost::monotonicNow() { return now_; }

TimeOfDay SimulatedHost::timeOfDay() {
  clockReadings_.push_back(Moment{now_, frames_.size()});
  MonoMicros wallClock = startOfDay_ + now_;
  for (const WallClockStep& step : wallClockSteps_) {
    if (step.at <= now_) wallClock += step.step;
  }
  const MonoMicros sinceMidnight = (wallClock % microsPerDay + microsPerDay) % microsPerDay;
  const MonoMicros hundredths = sinceMidnight / 10'000;
  return TimeOfDay{static_cast<int>(hundredths / 360'000), static_cast<int>(hundredths / 6000 % 60),
                   static_cast<int>(hundredths / 100 % 60), static_cast<int>(hundredths % 100),
                   static_cast<int>(sinceMidnight % 10'000)};
}

void SimulatedHost::endProcess(int status) { throw ProgramEnded{status}; }

}  // namespace rt
