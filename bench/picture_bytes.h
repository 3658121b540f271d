// The bytes of each picture as they come on the pseudo-terminal, whichever way the painter
// writes them: one session through the start-up, the menu, the help screen, the three levels and
// the farewell, each key or Shift press followed until the program has been quiet a while.
#pragma once

#include <string>

namespace rt::bench {

void measurePictureBytes(const std::string& binary);

}  // namespace rt::bench
