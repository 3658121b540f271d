// Pauses, the clock, the random numbers and the conversions, on the simulated host.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "console.h"
#include "conversions.h"
#include "random_source.h"
#include "support/simulated_host.h"
#include "timer_ticks.h"

namespace rt {
namespace {

TEST(RandomSource, DocumentedValues) {
  RandomSource fresh;
  EXPECT_EQ(fresh.randomState(), 327680u);
  EXPECT_EQ(fresh.randomUnit(), 11837123.0f / 16777216.0f);
  EXPECT_EQ(static_cast<double>(11837123.0f / 16777216.0f), 0.7055475115776062);

  RandomSource zero;
  zero.seedRandom(0.0);
  EXPECT_EQ(zero.randomState(), 0u);
  EXPECT_EQ(static_cast<double>(zero.randomUnit()), 0.7641412615776062);

  RandomSource noon;
  noon.seedRandom(43200.0);
  EXPECT_EQ(noon.randomState(), 0x58E500u);
  EXPECT_EQ(static_cast<double>(noon.randomUnit()), 0.5505334734916687);
}

TEST(RandomSource, SeedingKeepsTheLowEightBits) {
  RandomSource source;
  source.randomUnit();  // state 11837123 = 0xB49EC3
  source.seedRandom(43200.0);
  EXPECT_EQ(source.randomState(), 0x58E5C3u);
}

TEST(RandomSource, RandomIntStaysInItsRangeAtTheLargestUnit) {
  // Bring the generator to the state whose successor is 2^24 - 1, the largest unit: the low
  // byte runs through all 256 values by itself, the upper 16 bits are set by seeding.
  std::uint32_t inverse = 1;  // of the multiplier, modulo 2^32, by Newton's iteration
  for (int i = 0; i < 5; ++i) inverse *= 2 - 0xFD43FDu * inverse;
  const std::uint32_t before = ((0xFFFFFFu - 0xC39EC3u) * inverse) & 0xFFFFFF;
  RandomSource source;
  for (int step = 0; step < 256 && (source.randomState() & 0xFF) != (before & 0xFF); ++step) {
    source.randomUnit();
  }
  source.seedRandom(std::bit_cast<double>(static_cast<std::uint64_t>(before >> 8) << 32));
  ASSERT_EQ(source.randomState(), before);
  EXPECT_EQ(source.randomInt(78), 78.0f);
}

TEST(RandomSource, DrawsCoverTheirWholeRangeEvenly) {
  RandomSource source;
  int counts[37] = {};
  for (int i = 0; i < 36000; ++i) {
    const float value = source.randomInt(36);
    ASSERT_GE(value, 1.0f);
    ASSERT_LE(value, 36.0f);
    ++counts[static_cast<int>(value)];
  }
  for (int value = 1; value <= 36; ++value) {
    EXPECT_NEAR(counts[value], 1000, 150) << value;
  }
}

TEST(Conversions, RoundHalvesToEven) {
  struct Case {
    double x;
    int expected;
  };
  for (const Case& c : {Case{62.5, 62},
                        {63.5, 64},
                        {-0.5, 0},
                        {0.4999, 0},
                        {1.5, 2},
                        {32767.4, 32767},
                        {-32768.5, -32768},
                        {218.75, 219},
                        {-1.5, -2}}) {
    EXPECT_EQ(roundToInt16(c.x), c.expected) << c.x;
    EXPECT_EQ(roundToInt32(c.x), c.expected) << c.x;
  }
  EXPECT_EQ(roundToInt32(2147483647.4), 2147483647);
  EXPECT_EQ(roundToInt32(100000.5), 100000);
}

TEST(TimerTicks, PauseLengthsInTicks) {
  const std::uint32_t expected[] = {18, 36, 55, 73, 91, 109, 127, 146, 164, 182};
  for (int seconds = 1; seconds <= 10; ++seconds) {
    EXPECT_EQ(pauseTicks(seconds), expected[seconds - 1]) << seconds;
  }
  EXPECT_EQ(pauseTicks(0), 0u);
  EXPECT_EQ(pauseTicks(-5), 0u);
  EXPECT_EQ(pauseTicks(131071), 2385492u);
  EXPECT_EQ(pauseTicks(131072), 0u);
}

// Tick k falls at k / 18.2 s: the first microsecond at or after k x 10^7 / 182, written out here
// so that a wrong factor in the conversion cannot agree with itself.
TEST(TimerTicks, TicksFallOnTheirMicroseconds) {
  struct Case {
    std::int64_t tick;
    MonoMicros at;
  };
  for (const Case& c : {Case{0, 0},
                        {1, 54'946},
                        {18, 989'011},
                        {73, 4'010'990},
                        {1'572'480, 86'400'000'000},  // a whole day: 86400 x 18.2 ticks
                        {2'385'492, 131'070'989'011}}) {
    EXPECT_EQ(tickTime(0, c.tick), c.at) << c.tick;
    EXPECT_EQ(ticksSince(0, c.at), c.tick) << c.at;
    if (c.tick > 0) {
      EXPECT_EQ(ticksSince(0, c.at - 1), c.tick - 1) << c.at - 1;
    }
  }
  // Counted from the epoch, not from zero.
  EXPECT_EQ(tickTime(1'000'000, 18), 1'989'011);
  EXPECT_EQ(ticksSince(1'000'000, 1'989'010), 17);
  EXPECT_EQ(ticksSince(1'000'000, 1'989'011), 18);
}

struct PauseFixture : testing::Test {
  SimulatedHost host;
  Console console{host};
  double nowSeconds() const { return static_cast<double>(host.now()) / 1e6; }
};

TEST_F(PauseFixture, PauseWaitsItsTicksFromTheNextTick) {
  // Tick k falls at k / 18.2 s. A pause started between ticks waits one tick less than its
  // count plus the part of the tick period that was left.
  console.pauseSeconds(1);
  EXPECT_EQ(host.now(), 989'011);  // tick 18
  host.modifierAt(5.5);            // a Shift press after the next pause has run out
  console.pauseSeconds(3);
  EXPECT_EQ(host.now(), 4'010'990);  // tick 18 + 55
  console.pauseSeconds(10);
  EXPECT_EQ(host.now(), 5'500'000);  // the key-down at 5.5 s ended it
  // Started between tick 100 (5.4945 s) and tick 101: ends on tick 100 + 18, 0.9835 s later.
  console.pauseSeconds(1);
  EXPECT_EQ(host.now(), 6'483'517);
}

TEST_F(PauseFixture, KeyDownEndsThePauseAndStaysInTheBuffer) {
  host.keyAt(3.0, "a");
  console.pauseSeconds(10);
  EXPECT_DOUBLE_EQ(nowSeconds(), 3.0);
  EXPECT_EQ(console.readKey(), "a");
  EXPECT_EQ(console.readKey(), "");
}

TEST_F(PauseFixture, ModifierKeyDownEndsThePauseAndLeavesTheBufferAlone) {
  host.modifierAt(2.5);
  console.pauseSeconds(10);
  EXPECT_DOUBLE_EQ(nowSeconds(), 2.5);
  EXPECT_EQ(console.readKey(), "");
}

TEST_F(PauseFixture, KeysAlreadyWaitingDoNotEndAPause) {
  host.keyAt(0.5, "x");
  console.pauseSeconds(1);  // ended by the x
  host.keyAt(4.0, "y");
  console.pauseSeconds(0);  // the x waits in the buffer; only the new key-down ends it
  EXPECT_DOUBLE_EQ(nowSeconds(), 4.0);
  EXPECT_EQ(console.readKey(), "x");
  EXPECT_EQ(console.readKey(), "y");
}

TEST_F(PauseFixture, ABreakIsNotAKeyDownForAPause) {
  host.breakAt(0.2);
  console.pauseSeconds(1);
  EXPECT_EQ(host.now(), 989'011);
}

TEST(ClockSeconds, ReadsTheTimeOfDayInSinglePrecision) {
  struct Case {
    double timeOfDay;
    float expected;
  };
  const Case cases[] = {
      {86399.99, 86399.9921875f},
      {0.10, 0.1f},
      {50000.05, 50000.05078125f},
      {50000.27, 50000.26953125f},
      {13 * 3600 + 7 * 60 + 3.456, 47223.45f},  // hundredths are cut, not rounded
  };
  for (const Case& c : cases) {
    SimulatedHost host(c.timeOfDay);
    Console console(host);
    EXPECT_EQ(console.clockSeconds(), c.expected) << c.timeOfDay;
  }
}

TEST(ClockSeconds, FallsBackToZeroAtMidnight) {
  SimulatedHost host(86399.95);
  Console console(host);
  host.keyAt(0.1, "k");
  console.pauseSeconds(0);
  EXPECT_EQ(console.clockSeconds(), 0.05f);
}

}  // namespace
}  // namespace rt
