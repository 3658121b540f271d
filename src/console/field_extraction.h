// Takes the one string field out of a line typed at the prompt: leading blanks skipped, a quoted
// field taken without its quotes, an unquoted one up to a comma without its trailing blanks.
#pragma once

#include <string>
#include <string_view>

namespace rt {

struct LineField {
  std::string text;
  bool endsLine = true;  // false: more than one field was typed, the line must be typed again
};

LineField extractField(std::string_view line);

}  // namespace rt
