// Texts that more than one level writes: the square and the closing texts of the report line.
#pragma once

#include <string_view>

namespace rt {

// Two full blocks (character 219) side by side: the square of Levels 1 and 2.
inline constexpr std::string_view squareText = "\xDB\xDB";

inline constexpr std::string_view rightButtonText =
    "seconds and you pressed the right button! Press a key.";
inline constexpr std::string_view wrongButtonText =
    "seconds, but you pressed the wrong button. Press a key.";
inline constexpr std::string_view anotherButtonText =
    "seconds, but you pressed another button. Press a key.";

}  // namespace rt
