// Key events as the tests name them: a key-down by its key string's name, one that types
// nothing by the key the host told ("Shift", else "none"), Ctrl-Break as "<break>". Decoders of
// every kind give the same names.
#pragma once

#include <string>

#include "host.h"
#include "key_codes.h"

namespace rt {

inline std::string eventName(const KeyEvent& event) {
  if (event.kind == KeyEvent::Kind::Break) return "<break>";
  return event.keys.empty() ? std::string(silentKeyName(event.silentKey)) : keyName(event.keys);
}

}  // namespace rt
