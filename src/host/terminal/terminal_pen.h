// The attributes a terminal writes characters with, always on the black background, and the
// shortest select graphic rendition that changes them.
#pragma once

#include <optional>
#include <string>

namespace rt {

struct Pen {
  // The foreground as a console colour (0..15), or the terminal's own after a reset.
  static constexpr int defaultForeground = -1;
  int foreground = defaultForeground;
  bool blink = false;
  bool reverse = false;
  bool operator==(const Pen&) const = default;
};

// What a character needs of the pen. A blank shows no foreground, so any will do for it.
struct PenNeed {
  std::optional<int> foreground;
  bool blink = false;
  bool reverse = false;
};

// Appends the shortest rendition that takes the terminal from `pen` (nullopt: unknown) to a pen
// that meets `need`, and updates `pen`; nothing when it already does.
void changePen(std::optional<Pen>& pen, const PenNeed& need, std::string& out);

}  // namespace rt
