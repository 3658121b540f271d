// What a symbol of the Linux console's keymap types on the PC keyboard: a character in code page
// 437, a control code, or an editing or function key with the Shift, Ctrl and Alt forms of the
// keyboard table. Dead keys, compose and the console's own functions type nothing.
#pragma once

#include <cstdint>
#include <string>

#include "linux_keymap.h"
#include "pc_keys.h"

namespace rt {

// The key string of a symbol, with the modifiers held and the console's Num Lock.
std::string symbolKeyString(std::uint16_t symbol, Modifiers held, bool numLock);
// A Latin character or control code, or a Unicode character typed by its code: NUL is Ctrl-2.
std::string latinKeyString(int value);

}  // namespace rt
