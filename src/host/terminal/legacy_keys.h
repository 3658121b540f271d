// The keys of the legacy sequences terminals send, turned into the PC keyboard's key strings: the
// xterm forms (`CSI 1;5D`, `SS3 P`, `CSI 15~`), the Linux console's F1 to F5 (`CSI [ A` ..
// `CSI [ E`), rxvt's modified keys (`CSI 2 $`, `CSI 11 ^`, `CSI 3 @`, `CSI a`, `SS3 d`), st's
// editing keys in the keypad's normal mode (`CSI 4 h`, `CSI P`, `CSI 2 K`), the modifier-only
// parameter of older SS3 forms (`SS3 2 P`) and Alt sent as an ESC prefix. An empty
// string is a key the PC keyboard has no code for: a key-down that types nothing.
#pragma once

#include <string>

#include "csi_parameters.h"
#include "pc_keys.h"

namespace rt {

// `CSI parameters final`, no private leader, no intermediate byte; `alt`: an ESC came before it.
// rxvt's `$`, `^` and `@` count as finals here. `kittyProtocol`: the terminal reports keys with
// the kitty keyboard protocol, where a bare `CSI P` is F1 and not st's Delete.
std::string csiKey(const CsiParameters& parameters, char final, bool alt, bool kittyProtocol);
// `SS3 parameters final`: the application-mode cursor and function keys, the keypad.
std::string ss3Key(const CsiParameters& parameters, char final, bool alt);
// The Linux console's `CSI [ final`.
std::string linuxConsoleKey(char final, bool alt);
// ESC and one more byte below 128 that starts no sequence: Alt with that key.
std::string escapePrefixedKey(char byte);

}  // namespace rt
