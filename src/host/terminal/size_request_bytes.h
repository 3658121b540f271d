// The size request as a terminal shows it.
#pragma once

#include <string>

#include "size_request.h"

namespace rt {

// The bytes that clear the terminal and show the request in its middle, cursor hidden. A
// terminal that erases in its own default background has every cell written as a blank
// instead, so that all of it is black.
std::string sizeRequest(TerminalSize size, bool erasesInCurrentBackground = true);

}  // namespace rt
