// How program numbers become whole numbers for the console: nearest, halves to the even one.
#pragma once

#include <cassert>
#include <cmath>
#include <cstdint>

namespace rt {

// Callers keep x inside -32768.5 up to (not including) 32767.5.
inline std::int16_t roundToInt16(double x) {
  const double rounded = std::nearbyint(x);  // the default rounding mode sends halves to even
  assert(rounded >= -32768.0 && rounded <= 32767.0);
  return static_cast<std::int16_t>(rounded);
}

// Callers keep x inside the 32-bit range in the same way.
inline std::int32_t roundToInt32(double x) {
  const double rounded = std::nearbyint(x);
  assert(rounded >= -2147483648.0 && rounded <= 2147483647.0);
  return static_cast<std::int32_t>(rounded);
}

}  // namespace rt
