// Whether a terminal emulator shows a picture of the console as a person would see it: each
// cell's character, its colour and blinking where it has a glyph, blinking alone for a blank, the
// black background everywhere, and the cursor where it is shown.
#pragma once

#include <string>

#include "cell_grid.h"
#include "host.h"
#include "host/emulator.h"

namespace rt::test {

// The cells where the emulator shows something else, at most a few of them, described; empty
// when it shows the picture. `asciiOnly` as for a terminal without UTF-8: the nearest ASCII
// form, the full block as a blank in reverse video.
std::string pictureDifferences(const Emulator& emulator, const CellGrid& cells,
                               const CursorState& cursor, bool asciiOnly = false);

}  // namespace rt::test
