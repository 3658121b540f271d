// The PC keyboard's key strings for keys with modifiers: what Ctrl-Left, Shift-F5 or Alt-Q put
// into the type-ahead buffer. An empty string is a key the keyboard drops (Ctrl-Up, Alt-Enter).
#pragma once

#include <string>

#include "key_codes.h"

namespace rt {

struct Modifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
};

// Terminal modifier parameter: 1 + bits (shift 1, alt 2, ctrl 4; others ignored).
Modifiers modifiersFromParameter(int parameter);

enum class NavigationKey { Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete };

std::string navigationKey(NavigationKey key, Modifiers modifiers);
// F1 to F12.
std::string functionKey(int number, Modifiers modifiers);
// Alt with a character key: letters, digits, minus and equals have codes, the space bar stays a
// blank; the rest is dropped.
std::string altCharacterKey(char character);
// Ctrl with a character key, named by its unshifted character: letters give 1 to 26, Ctrl-2
// the extended code 3; Ctrl-[, Ctrl-\, Ctrl-], Ctrl-6 and Ctrl-minus give 27 to 31; the space
// bar stays a blank; the rest is dropped.
std::string ctrlCharacterKey(char32_t key);
// A typed character in code page 437; dropped when it has no place there.
std::string characterKey(char32_t character);

}  // namespace rt
