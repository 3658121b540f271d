// The program's bytes that the end-to-end tests look for in its output: the switches of screen,
// the kitty keyboard flags, the start-up queries, and what the alternate screen is left with;
// and how often a part occurs in the output.
#pragma once

#include <cstddef>
#include <string>

namespace rt::e2e {

// The shell's cursor is saved before the alternate screen and put back after it, for a terminal
// that keeps no alternate screen.
inline const std::string enterAlternate = "\0337\x1b[?1049h";
inline const std::string leaveAlternate = "\x1b[?1049l\0338";
inline const std::string hideCursor = "\x1b[?25l";
inline const std::string showCursor = "\x1b[?25h";
inline const std::string pushKitty = "\x1b[>27u";
inline const std::string popKitty = "\x1b[<u";
// The cursor style the test terminal reports at start (the emulator's own, a blinking block),
// which the program puts back at the end, with the attributes reset and the cursor shown.
inline constexpr int reportedCursorStyle = 1;
// The attributes reset and the cursor given `style` (a DECSCUSR number); then, the last of all
// (the cursor is hidden from the program's first byte), the cursor shown.
inline std::string resetCursorStyleAndAttributesTo(int style) {
  return "\x1b[0m\x1b[" + std::to_string(style) + " q";
}
inline std::string resetCursorAndAttributesTo(int style) {
  return resetCursorStyleAndAttributesTo(style) + showCursor;
}
inline const std::string resetCursorAndAttributes = resetCursorAndAttributesTo(reportedCursorStyle);
// How the output ends when the program leaves from its own screen with the kitty protocol: the
// flags of its screen popped, the main screen back, the cursor style and attributes reset, the
// flags of the main screen popped, the cursor shown.
inline const std::string kittyPutBack = popKitty + leaveAlternate +
                                        resetCursorStyleAndAttributesTo(reportedCursorStyle) +
                                        popKitty + showCursor;
// The last of the start-up queries, the kitty flags and the device attributes that end the wait
// for the answers.
inline const std::string lastStartUpQueries = "\x1b[?u\x1b[c";

// How often `part` occurs in `text`, overlapping occurrences included.
inline std::size_t count(const std::string& text, const std::string& part) {
  std::size_t found = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++found;
  }
  return found;
}

}  // namespace rt::e2e
