// Turns the browser's key events into the PC keyboard's key-downs: a character key is what the
// layout types, in code page 437; an extended key code 0 and its scan code; a modifier or lock
// key alone a key-down that types nothing; Ctrl+Pause the break. Pure code, no browser in it,
// so that it is tested natively with the other unit tests.
#pragma once

#include <string>

#include "host.h"

namespace rt {

// The fields of a `keydown` event that the mapping needs.
struct BrowserKey {
  std::string code;  // the physical key, named by its place on a US keyboard: "KeyA", "F1"
  std::string key;   // what the layout makes of it: "a", "A", "ArrowUp", "Shift", "Dead"
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool altGraph = false;  // the layout's third level: Ctrl and Alt then belong to it
};

// The key-down the event stands for. Every keydown is one, also a repeat of a held key.
KeyEvent decodeBrowserKey(const BrowserKey& key);

}  // namespace rt
