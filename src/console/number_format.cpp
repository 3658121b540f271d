#include "number_format.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace rt {
namespace {

constexpr int kSignificant = 7;
constexpr std::uint32_t kCarryLimit = 10'000'000;  // 10^7: rounding carried into an eighth digit

// A float is m * 2^e, so its exact decimal value is a whole number N times 10^min(e, 0):
// N = m * 2^e or m * 5^-e. N has at most 112 digits (2^24 * 5^149), so a fixed array holds it.
struct ExactDecimal {
  std::array<std::uint8_t, 128> digits{};  // least significant first
  int length = 0;
  int exponent = 0;  // value = N * 10^exponent
};

void multiply(ExactDecimal& n, unsigned factor) {
  unsigned carry = 0;
  for (int i = 0; i < n.length; ++i) {
    const unsigned product = n.digits[i] * factor + carry;
    n.digits[i] = static_cast<std::uint8_t>(product % 10);
    carry = product / 10;
  }
  for (; carry != 0; carry /= 10) n.digits[n.length++] = static_cast<std::uint8_t>(carry % 10);
}

ExactDecimal exactDecimal(float magnitude) {
  int binaryExponent = 0;
  const float fraction = std::frexp(magnitude, &binaryExponent);
  auto mantissa = static_cast<std::uint32_t>(std::ldexp(fraction, 24));
  int e = binaryExponent - 24;
  for (; mantissa % 2 == 0 && e < 0; mantissa /= 2) ++e;  // fewer factors of 5 to multiply in
  ExactDecimal n;
  for (; mantissa != 0; mantissa /= 10) n.digits[n.length++] = mantissa % 10;
  for (int i = e; i > 0; --i) multiply(n, 2);
  for (int i = e; i < 0; ++i) multiply(n, 5);
  n.exponent = e < 0 ? e : 0;
  return n;
}

// Seven significant digits, rounded half up on the eighth digit alone; trailing zeros dropped.
struct Rounded {
  std::uint32_t digits = 0;  // D, no trailing zeros
  int count = 0;             // n, digits in D
  int exponent = 0;          // E: the rounded value is D * 10^E
};

Rounded roundToSignificant(const ExactDecimal& exact) {
  const int kept = exact.length < kSignificant ? exact.length : kSignificant;
  Rounded r;
  for (int i = exact.length - 1; i >= exact.length - kept; --i)
    r.digits = r.digits * 10 + exact.digits[i];
  r.exponent = exact.exponent + exact.length - kept;
  const int eighth = exact.length - kSignificant - 1;
  if (eighth >= 0 && exact.digits[eighth] >= 5 && ++r.digits == kCarryLimit) {
    r.digits = 1;
    r.exponent += kSignificant;
  }
  for (; r.digits % 10 == 0; r.digits /= 10) ++r.exponent;
  for (std::uint32_t rest = r.digits; rest != 0; rest /= 10) ++r.count;
  return r;
}

void appendFixed(std::string& text, const std::string& d, int point) {
  const int n = static_cast<int>(d.size());
  if (point <= 0) {
    text += '.';
    text.append(-point, '0');
    text += d;
  } else if (point < n) {
    text.append(d, 0, point);
    text += '.';
    text.append(d, point);
  } else {
    text += d;
    text.append(point - n, '0');
  }
}

void appendScientific(std::string& text, const std::string& d, int exponent) {
  text += d[0];
  if (d.size() > 1) {
    text += '.';
    text.append(d, 1);
  }
  const int x = exponent + static_cast<int>(d.size()) - 1;
  const int magnitude = x < 0 ? -x : x;
  text += 'E';
  text += x < 0 ? '-' : '+';
  text += static_cast<char>('0' + magnitude / 10);
  text += static_cast<char>('0' + magnitude % 10);
}

}  // namespace

std::string formatNumber(float value) {
  std::string text(1, value < 0 ? '-' : ' ');  // negative zero is not < 0, so it gets the blank
  const float magnitude = std::fabs(value);
  if (std::isnan(value)) return text.assign(" NAN ");
  if (std::isinf(value)) return text + "INF ";
  if (magnitude == 0) return " 0 ";

  const Rounded r = roundToSignificant(exactDecimal(magnitude));
  const std::string d = std::to_string(r.digits);
  const bool fixed = r.exponent >= -7 && r.exponent <= 7 && r.count + r.exponent <= 7;
  if (fixed) {
    appendFixed(text, d, r.count + r.exponent);
  } else {
    appendScientific(text, d, r.exponent);
  }
  text += ' ';
  return text;
}

}  // namespace rt
