// The key strings the console's readKey can report: one character 1 to 255, or code 0 and one
// of the PC scan codes of its table of extended keys.
#pragma once

#include <string>

#include "key_codes.h"

namespace rt::fuzz {

inline bool isReportedScanCode(ScanCode scan) {
  const auto within = [scan](ScanCode first, int count) {
    return scan >= first && scan < scanCodePlus(first, count);
  };
  return within(ScanCode::f1, 10) || within(ScanCode::f11, 8) ||  // F1-F12, modified F11, F12
         within(ScanCode::shiftF1, 30) ||                         // Shift-, Ctrl-, Alt-F1 to F10
         within(ScanCode::altQ, 10) || within(ScanCode::altA, 9) ||
         within(ScanCode::altZ, 7) ||   // Alt with a letter
         within(ScanCode::alt1, 12) ||  // Alt with a digit, minus, equals
         within(ScanCode::home, 3) || within(ScanCode::end, 5) ||  // Home Up PgUp, End..Del
         scan == ScanCode::left || scan == ScanCode::right || within(ScanCode::ctrlLeft, 5) ||
         scan == ScanCode::ctrlPageUp ||  // Ctrl with them
         scan == ScanCode::shiftTab || scan == ScanCode::ctrlPrintScreen || scan == ScanCode::ctrl2;
}

inline bool isConsoleKeyString(const std::string& keys) {
  if (keys.size() == 1) return keys[0] != '\0';
  return isExtendedKey(keys) && isReportedScanCode(scanCodeOf(keys));
}

}  // namespace rt::fuzz
