// Key events as the tests name them: a key-down by its key string's name, one that types
// nothing by the key the host told ("Shift", else "none"), Ctrl-Break as "<break>". Decoders of
// every kind give the same names.
#pragma once

#include <string>
#include <vector>

#include "host.h"
#include "key_codes.h"

namespace rt {

inline std::string eventName(const KeyEvent& event) {
  if (event.kind == KeyEvent::Kind::Break) return "<break>";
  return event.keys.empty() ? std::string(silentKeyName(event.silentKey)) : keyName(event.keys);
}

inline std::vector<std::string> eventNames(const std::vector<KeyEvent>& events) {
  std::vector<std::string> names;
  for (const KeyEvent& event : events) names.push_back(eventName(event));
  return names;
}

// The names of key-downs with these key strings, to compare with eventNames.
inline std::vector<std::string> keyDownNames(const std::vector<std::string>& keyStrings) {
  std::vector<std::string> names;
  for (const std::string& keys : keyStrings) names.push_back(keyName(keys));
  return names;
}

}  // namespace rt
