// The monotonic clock in microseconds, for the host and for the restore's deadlines; a
// clock_gettime call, which a signal handler may make too.
#pragma once

#include <cstdint>
#include <ctime>

namespace rt {

inline std::int64_t monotonicMicros() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

}  // namespace rt
