// The key strings the console's readKey can report: one character 1 to 255, or code 0 and one
// of the PC scan codes of its table of extended keys.
#pragma once

#include <string>

namespace rt::fuzz {

inline bool isReportedScanCode(unsigned char scan) {
  return (scan >= 59 && scan <= 68) ||    // F1-F10
         (scan >= 133 && scan <= 140) ||  // F11, F12 and their modified forms
         (scan >= 84 && scan <= 113) ||   // Shift-, Ctrl-, Alt-F1 to F10
         (scan >= 16 && scan <= 25) || (scan >= 30 && scan <= 38) ||
         (scan >= 44 && scan <= 50) ||    // Alt with a letter
         (scan >= 120 && scan <= 131) ||  // Alt with a digit, minus, equals
         scan == 72 || scan == 80 || scan == 75 || scan == 77 || scan == 71 || scan == 79 ||
         scan == 73 || scan == 81 || scan == 82 || scan == 83 ||  // cursor and editing keys
         (scan >= 115 && scan <= 119) || scan == 132 ||           // Ctrl with them
         scan == 15 || scan == 114 || scan == 3;                  // Shift-Tab, Ctrl-PrtSc, Ctrl-2
}

inline bool isConsoleKeyString(const std::string& keys) {
  if (keys.size() == 1) return keys[0] != '\0';
  return keys.size() == 2 && keys[0] == '\0' &&
         isReportedScanCode(static_cast<unsigned char>(keys[1]));
}

}  // namespace rt::fuzz
