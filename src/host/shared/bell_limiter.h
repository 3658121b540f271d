// The bell at most a few times a second: a storm of refused keys rings it a few times, and the
// bells asked for meanwhile merge into those.
#pragma once

#include <array>
#include <cstddef>

#include "host.h"

namespace rt {

class BellLimiter {
 public:
  static constexpr std::size_t bellsPerSecond = 4;

  // Whether a bell asked for at `now` rings; false when as many have rung in the second before.
  bool ring(MonoMicros now);

 private:
  std::array<MonoMicros, bellsPerSecond> rung_{};  // when the last ones rang, oldest at next_
  std::size_t count_ = 0;
  std::size_t next_ = 0;
};

}  // namespace rt
