#include "levels/level_script.h"

#include <bit>
#include <stdexcept>

#include "support/simulated_host.h"
#include "timer_ticks.h"

namespace rt::test {

void DocumentedGenerator::seed(double x) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const auto w2 = static_cast<std::uint32_t>((bits >> 32) & 0xFFFF);
  const auto w3 = static_cast<std::uint32_t>((bits >> 48) & 0xFFFF);
  state_ = (state_ & 0xFF) | ((w2 ^ w3) << 8);
}

int DocumentedGenerator::draw(int n) {
  state_ = static_cast<std::uint32_t>((std::uint64_t{state_} * 16598013 + 12820163) % 16777216);
  return static_cast<int>(std::uint64_t{state_} * static_cast<std::uint64_t>(n) / 16777216) + 1;
}

Draws level1Draws(float clock) {
  DocumentedGenerator generator;
  generator.seed(static_cast<double>(clock));
  Draws d;
  d.column = generator.draw(78);
  d.row = generator.draw(20);
  d.color = generator.draw(15);
  d.wait = generator.draw(10);
  return d;
}

Draws level2Draws(DocumentedGenerator& generator) {
  Draws d;
  d.color = generator.draw(2) == 1 ? 4 : 2;
  d.column = generator.draw(78);
  d.row = generator.draw(20);
  d.wait = generator.draw(10);
  return d;
}

Draws level3Draws(DocumentedGenerator& generator) {
  static constexpr char symbols[] = "1234567890QWERTYUIOPASDFGHJKLZXCVBNM";
  Draws d;
  d.color = 4;
  d.column = generator.draw(77);
  d.row = generator.draw(20);
  d.symbol = symbols[generator.draw(36) - 1];
  d.wait = generator.draw(10);
  return d;
}

Draws level2DrawsAfterSeed(double seed) {
  DocumentedGenerator generator;
  generator.seed(seed);
  return level2Draws(generator);
}

Draws level3DrawsAfterSeed(double seed) {
  DocumentedGenerator generator;
  generator.seed(seed);
  return level3Draws(generator);
}

float findClock(const std::function<Draws(float)>& draws,
                const std::function<bool(const Draws&)>& wanted) {
  for (long hundredths = 360'000; hundredths < 409'600; ++hundredths) {
    const auto clock = static_cast<float>(static_cast<double>(hundredths) / 100.0);
    if (wanted(draws(clock))) return clock;
  }
  throw std::logic_error("no clock reading before 01:08:16 gives the draws wanted");
}

float clockAt(double startOfDay, MonoMicros at) {
  const MonoMicros hundredths = (SimulatedHost::micros(startOfDay) + at) / 10'000 % 8'640'000;
  return static_cast<float>(static_cast<double>(hundredths) / 100.0);
}

MonoMicros waitEnd(MonoMicros startedAt, int seconds) {
  return tickTime(0, ticksSince(0, startedAt) + pauseTicks(seconds));
}

double inSeconds(MonoMicros micros) { return static_cast<double>(micros) / 1e6; }

namespace {

std::function<Draws(float)> drawsOf(int level) {
  if (level == 1) return level1Draws;
  if (level == 2) return [](float clock) { return level2DrawsAfterSeed(clock); };
  return [](float clock) { return level3DrawsAfterSeed(clock); };
}

}  // namespace

LevelRun::LevelRun(int level, const std::function<bool(const Draws&)>& wanted)
    : LevelRun(level, drawsOf(level), wanted) {}

LevelRun::LevelRun(int level, const std::function<Draws(float)>& drawsAt,
                   const std::function<bool(const Draws&)>& wanted)
    : level(level),
      clock(findClock(drawsAt, wanted)),
      draws(drawsAt(clock)),
      shownAt(inSeconds(waitEnd(0, draws.wait))),
      run(level == 1 ? static_cast<double>(clock) : 3600.0) {
  if (level != 1) run.console.seedRandom(static_cast<double>(clock));
}

void LevelRun::start() { run.runLevel(level); }

}  // namespace rt::test
