// The system timer tick, 18.2 per second, as a free-running count on the monotonic clock, and the
// number of ticks that a pause of whole seconds waits.
#pragma once

#include <cstdint>

#include "host.h"

namespace rt {

// Ticks of a pause of `seconds`: seconds x 18.2 rounded to the nearest tick; 0 means no limit.
constexpr std::uint32_t pauseTicks(std::int32_t seconds) {
  if (seconds < 1 || seconds > 131071) return 0;
  const auto s = static_cast<std::uint32_t>(seconds);
  const std::uint32_t remainder = s % 5;
  return 18 * s + s / 5 + (remainder == 3 || remainder == 4 ? 1 : 0);
}

// Tick k falls at k / 18.2 s after the epoch, that is at k x 10^7 / 182 microseconds.
constexpr std::int64_t ticksSince(MonoMicros epoch, MonoMicros now) {
  return (now - epoch) * 182 / 10'000'000;
}

// The first moment at which `tick` has come.
constexpr MonoMicros tickTime(MonoMicros epoch, std::int64_t tick) {
  return epoch + (tick * 10'000'000 + 181) / 182;
}

}  // namespace rt
