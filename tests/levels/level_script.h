// What the level tests need to know in advance: the draws a level will make, worked out again
// from the generator's description, the moment its stimulus appears, and the rows expected.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "host.h"
#include "support/program_run.h"

namespace rt::test {

// The 24-bit generator, written again from its description (state x 16598013 + 12820163 modulo
// 2^24; seeding mixes the upper half of the double's bits into bits 8 to 23), so that a test's
// expectations never come from the program's own random source.
class DocumentedGenerator {
 public:
  void seed(double x);
  // floor(state / 2^24 x n) + 1 after one step.
  int draw(int n);

 private:
  std::uint32_t state_ = 0x050000;
};

// The draws of one test run, in each level's own order.
struct Draws {
  int color = 0;  // Level 1: the square's colour; Level 2: 4 for red, 2 for green; Level 3: 4
  int column = 0;
  int row = 0;
  char symbol = 0;  // Level 3 only
  int wait = 0;     // seconds
};

// Level 1 seeds the generator itself from the clock; a fresh generator stands for the one it
// finds, whose low eight bits are still those of the start value.
Draws level1Draws(float clock);
Draws level2Draws(DocumentedGenerator& generator);
Draws level3Draws(DocumentedGenerator& generator);
// A fresh generator seeded with `seed`, then that level's draws.
Draws level2DrawsAfterSeed(double seed);
Draws level3DrawsAfterSeed(double seed);

// The first clock reading from 01:00:00.00 on (a whole number of hundredths, as a float) whose
// draws are `wanted`. Before 01:08:16 a reading is held to 1/4096 s, so a reaction of whole
// hundredths comes out exactly in milliseconds.
float findClock(const std::function<Draws(float)>& draws,
                const std::function<bool(const Draws&)>& wanted);

// The clock reading at `at` on a simulated host whose day starts at `startOfDay`.
float clockAt(double startOfDay, MonoMicros at);

// The moment a random wait of `seconds` that started at `startedAt` ends: at its last tick.
MonoMicros waitEnd(MonoMicros startedAt, int seconds);
double inSeconds(MonoMicros micros);

// Draws whose stimulus lies above row 20, clear of the report written there.
inline bool aboveTheReport(const Draws& d) { return d.row < 20; }

// One run of a level on the simulated host, with the draws it will make worked out beforehand:
// the first clock reading from 01:00 on whose draws are `wanted`. Level 1 seeds from the clock
// itself, so its host's day starts at that reading; Levels 2 and 3 find the generator seeded
// with it, as at start-up.
struct LevelRun {
  LevelRun(int level, const std::function<bool(const Draws&)>& wanted);
  int level;
  float clock;
  Draws draws;
  double shownAt;  // the stimulus appears at the end of the random wait
  ProgramRun run;
  void start();
  // Level 3's button, such as "[A]".
  std::string button() const { return std::string("[") + draws.symbol + "]"; }

 private:
  // The level's draws at a clock reading, looked up once for both uses.
  LevelRun(int level, const std::function<Draws(float)>& drawsAt,
           const std::function<bool(const Draws&)>& wanted);
};

}  // namespace rt::test
