// The bell at most four times in any second: a storm rings a few times and merges the rest,
// and a bell asked for after a quiet second rings again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bell_limiter.h"

namespace rt {
namespace {

// The bells asked for at these moments (microseconds), as the limiter lets them ring: 'r' rang,
// '.' merged.
std::string rings(const std::vector<MonoMicros>& moments) {
  BellLimiter limiter;
  std::string rang;
  for (const MonoMicros moment : moments) rang += limiter.ring(moment) ? 'r' : '.';
  return rang;
}

TEST(BellLimiter, RingsFourTimesInAnySecondAndMergesTheRest) {
  struct Case {
    const char* name;
    std::vector<MonoMicros> moments;
    std::string expected;
  };
  const Case cases[] = {
      {"a burst in one moment", std::vector<MonoMicros>(10, 5'000'000), "rrrr......"},
      {"a human pace", {0, 300'000, 600'000, 900'000, 1'200'000, 1'500'000}, "rrrrrr"},
      {"the fifth within the second of the first", {0, 1, 2, 3, 999'999}, "rrrr."},
      {"the fifth a second after the first", {0, 1, 2, 3, 1'000'000}, "rrrrr"},
      {"a storm, then a quiet second",
       {0, 0, 0, 0, 0, 0, 500'000, 2'000'000, 2'000'000},
       "rrrr...rr"},
  };
  for (const Case& c : cases) EXPECT_EQ(rings(c.moments), c.expected) << c.name;
}

TEST(BellLimiter, AStormOfAMillionRefusedKeysRingsFourTimesASecond) {
  BellLimiter limiter;
  int rang = 0;
  // A million bells asked for evenly over ten seconds.
  for (MonoMicros moment = 0; moment < 10'000'000; moment += 10) rang += limiter.ring(moment);
  EXPECT_EQ(rang, 40);
}

}  // namespace
}  // namespace rt
