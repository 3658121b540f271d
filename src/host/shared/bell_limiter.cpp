/*
 * Limits bells by reusing the oldest time slot only after a second.
 */
#include "bell_limiter.h"

namespace rt {

bool BellLimiter::ring(MonoMicros now) {
  if (now - rung_[next_] < 1'000'000) return false;
  rung_[next_] = now;
  next_ = (next_ + 1) % rung_.size();
  return true;
}

}  // namespace rt
