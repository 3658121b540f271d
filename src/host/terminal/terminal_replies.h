// The replies to the host's start-up and screen-entry queries that come in among the keys and
// are no keys: what the cursor style report and the cursor position report say. Pure functions
// over the bytes; the key decoder calls them and keeps what they found.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace rt {

// The cursor style in a status report's text: "2 q" gives 2. Anything else (an empty text, for
// a setting the terminal does not know) gives nothing.
std::optional<int> cursorStyleIn(std::string_view reportText);

struct CursorPosition {
  int row = 0;
  int column = 0;
  bool operator==(const CursorPosition&) const = default;
};
// The parameters of a `CSI row ; column R`, if they are just that.
std::optional<CursorPosition> cursorPositionIn(std::string_view parameters);

}  // namespace rt
