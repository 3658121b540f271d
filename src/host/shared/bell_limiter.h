// The bell at most a few times a second: a storm of refused keys rings it a few times, and the
// bells asked for meanwhile merge into those.
#pragma once

#include <array>
#include <cstddef>
#include <limits>

#include "host.h"

namespace rt {

class BellLimiter {
 public:
  static constexpr std::size_t bellsPerSecond = 4;

  // Whether a bell asked for at `now` rings; false when as many have rung in the second before.
  bool ring(MonoMicros now);

 private:
  // When the last ones rang, oldest at next_. Those not rung yet rang long before any moment
  // asked about, yet far enough from the type's end that `now` minus it cannot overflow.
  std::array<MonoMicros, bellsPerSecond> rung_ = [] {
    std::array<MonoMicros, bellsPerSecond> longAgo{};
    longAgo.fill(std::numeric_limits<MonoMicros>::min() / 2);
    return longAgo;
  }();
  std::size_t next_ = 0;
};

}  // namespace rt
