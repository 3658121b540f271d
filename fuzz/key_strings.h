// The key strings the console's readKey can report: one character 1 to 255, or code 0 and one
// of the PC scan codes of its table of extended keys.
#pragma once

#include <string>

#include "key_codes.h"

namespace rt::fuzz {

inline bool isConsoleKeyString(const std::string& keys) {
  if (keys.size() == 1) return keys[0] != '\0';
  return isExtendedKey(keys) && isKnownScanCode(scanCodeOf(keys));
}

}  // namespace rt::fuzz
