// What the program's clock would read at a given real-time moment: the local time of day to
// the hundredth, held in single precision; and what a perfect program would report for a
// reaction between two such moments.
#pragma once

#include <time.h>

#include <cmath>

namespace rt::bench {

inline float clockReading(const timespec& wall) {
  tm local{};
  localtime_r(&wall.tv_sec, &local);
  const long hundredths = ((local.tm_hour * 60L + local.tm_min) * 60L + local.tm_sec) * 100L +
                          wall.tv_nsec / 10'000'000;
  return static_cast<float>(static_cast<double>(hundredths) / 100.0);
}

// Whole milliseconds, halves to even, as the program rounds; across midnight a day is added.
inline double perfectReportMs(const timespec& stimulus, const timespec& response) {
  const float first = clockReading(stimulus);
  float second = clockReading(response);
  double difference = static_cast<double>(second) - static_cast<double>(first);
  if (difference < 0) difference += 86400.0;
  return std::nearbyint(difference * 1000.0);
}

// The step in which a reading at that moment moves, held in single precision: 1/128 s after
// 18:12:16, 1/256 s from 09:06:08, finer before. In seconds.
inline double readingStep(const timespec& wall) {
  const float reading = clockReading(wall);
  return static_cast<double>(std::nextafter(reading, 1e6f)) - static_cast<double>(reading);
}

inline timespec shiftedBy(timespec wall, double milliseconds) {
  const long long nanoseconds =
      wall.tv_sec * 1'000'000'000LL + wall.tv_nsec + std::llround(milliseconds * 1e6);
  wall.tv_sec = static_cast<time_t>(nanoseconds / 1'000'000'000);
  wall.tv_nsec = static_cast<long>(nanoseconds % 1'000'000'000);
  return wall;
}

inline double secondsBetween(const timespec& a, const timespec& b) {
  return static_cast<double>(b.tv_sec - a.tv_sec) + (b.tv_nsec - a.tv_nsec) / 1e9;
}

}  // namespace rt::bench
