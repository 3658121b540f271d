// The closing texts of the report line that more than one level writes.
#pragma once

#include <string_view>

namespace rt {

inline constexpr std::string_view rightButtonText =
    "seconds and you pressed the right button! Press a key.";
inline constexpr std::string_view wrongButtonText =
    "seconds, but you pressed the wrong button. Press a key.";
inline constexpr std::string_view anotherButtonText =
    "seconds, but you pressed another button. Press a key.";

}  // namespace rt
