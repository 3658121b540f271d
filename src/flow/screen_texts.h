// Texts that more than one screen shows, each written once.
#pragma once

#include <string>
#include <string_view>

namespace rt {

// The maker's name, always written in two halves of their own colours.
inline constexpr std::string_view makerFirstHalf = "VORNEX";
inline constexpr std::string_view makerSecondHalf = "SOFT";

// Two full blocks (character 219) side by side: the square of Levels 1 and 2, as the help
// screen shows it too.
inline const std::string square = "\xDB\xDB";

}  // namespace rt
