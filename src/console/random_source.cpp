#include "random_source.h"

#include <bit>
#include <cmath>

namespace rt {

namespace {
constexpr std::uint64_t multiplier = 0xFD43FD;
constexpr std::uint64_t increment = 0xC39EC3;
constexpr std::uint64_t modulusMask = 0xFFFFFF;
constexpr double modulus = 16777216.0;
}  // namespace

float RandomSource::randomUnit() {
  randomState_ = static_cast<std::uint32_t>((randomState_ * multiplier + increment) & modulusMask);
  return static_cast<float>(randomState_ / modulus);
}

void RandomSource::seedRandom(double x) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const auto w2 = static_cast<std::uint32_t>((bits >> 32) & 0xFFFF);
  const auto w3 = static_cast<std::uint32_t>(bits >> 48);
  randomState_ = (randomState_ & 0xFF) | ((w2 ^ w3) << 8);
}

float RandomSource::randomInt(float n) {
  // The product of a 24-bit fraction and a small whole number is exact in double precision.
  return static_cast<float>(std::floor(static_cast<double>(randomUnit()) * n) + 1.0);
}

}  // namespace rt
