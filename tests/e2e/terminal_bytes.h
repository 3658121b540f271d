// The program's bytes that the end-to-end tests look for in its output: the switches of screen,
// the kitty keyboard flags, and what the alternate screen is left with.
#pragma once

#include <string>

namespace rt::e2e {

inline const std::string enterAlternate = "\x1b[?1049h";
inline const std::string leaveAlternate = "\x1b[?1049l";
inline const std::string pushKitty = "\x1b[>27u";
inline const std::string popKitty = "\x1b[<u";
// The cursor style the test terminal reports at start (the emulator's own, a blinking block),
// which the program puts back at the end, with the attributes reset and the cursor shown.
inline constexpr int reportedCursorStyle = 1;
inline const std::string resetCursorAndAttributes = "\x1b[0m\x1b[1 q\x1b[?25h";

}  // namespace rt::e2e
