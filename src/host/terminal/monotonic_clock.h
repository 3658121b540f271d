// The monotonic clock in microseconds, for the host and for the restore's deadlines; a
// clock_gettime call, which a signal handler may make too. And a span of it as a wait's timeout.
#pragma once

#include <cstdint>
#include <ctime>

namespace rt {

inline std::int64_t monotonicMicros() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

inline timespec timespecOf(std::int64_t micros) {
  return timespec{static_cast<time_t>(micros / 1'000'000),
                  static_cast<long>(micros % 1'000'000) * 1000};
}

}  // namespace rt
