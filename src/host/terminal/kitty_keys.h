// kitty keyboard protocol: key reports of the form `CSI code[:shifted[:base]] ; mods[:event] ;
// text u` turned into the console's key events, with the same key strings as the PC keyboard
// gives (and as legacy decoding gives wherever a terminal's legacy bytes tell the keys apart).
#pragma once

#include <vector>

#include "csi_parameters.h"
#include "host.h"

namespace rt {

// kitty keyboard protocol: report event types. The event type is the second sub-parameter of
// the modifiers field, in the `u` form and in the legacy-shaped `~` and letter forms alike.
enum class KeyAction { Press, Repeat, Release };
KeyAction keyAction(const CsiParameters& parameters);

// Appends what one `CSI ... u` key report means: a key-down (press or repeat) with its key
// string, possibly empty; a Break for Ctrl+Pause; nothing for a release.
void decodeKittyKey(const CsiParameters& parameters, std::vector<KeyEvent>& events);

}  // namespace rt
