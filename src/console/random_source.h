// The program's pseudo-random numbers: a 24-bit linear congruential generator and its seeding
// from the bits of a double.
#pragma once

#include <cstdint>

namespace rt {

class RandomSource {
 public:
  static constexpr std::uint32_t startState = 0x050000;

  std::uint32_t randomState() const { return randomState_; }

  // k / 2^24 for the next state k: 0 up to but excluding 1, exact in single precision.
  float randomUnit();
  // Mixes the upper half of x's 64-bit pattern into the state; keeps the state's low 8 bits.
  void seedRandom(double x);
  // floor(randomUnit() * n) + 1, one generator step per call.
  float randomInt(float n);

 private:
  std::uint32_t randomState_ = startState;
};

}  // namespace rt
