// The size request as a terminal shows it.
#pragma once

#include <string>

#include "size_request.h"

namespace rt {

// The bytes that clear the terminal and show the request in its middle, cursor hidden.
std::string sizeRequest(TerminalSize size);

}  // namespace rt
