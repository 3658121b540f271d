// Texts that more than one level writes.
#pragma once

#include <string_view>

namespace rt {

// Two full blocks (character 219) side by side: the square of Levels 1 and 2.
inline constexpr std::string_view squareText = "\xDB\xDB";

}  // namespace rt
