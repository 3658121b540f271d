// A code point as UTF-8, for turning what a terminal or a console holds into text that the tests
// compare with their own literals. Written apart from the program's encoder, so that a screen is
// read back without the program's help.
#pragma once

#include <cstdint>
#include <string>

namespace rt::e2e {

inline void appendUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
    return;
  }
  constexpr unsigned kLeadBits[] = {0, 0xC0, 0xE0, 0xF0};
  const int continuation = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
  out += static_cast<char>(kLeadBits[continuation] | (c >> (6 * continuation)));
  for (int shift = 6 * (continuation - 1); shift >= 0; shift -= 6) {
    out += static_cast<char>(0x80 | ((c >> shift) & 0x3F));
  }
}

}  // namespace rt::e2e
