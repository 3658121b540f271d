// Key events as the tests name them: a key-down by its key string's name ("none" for one that
// types nothing), Ctrl-Break as "<break>". Decoders of every kind give the same names.
#pragma once

#include <string>

#include "host.h"
#include "key_codes.h"

namespace rt {

inline std::string eventName(const KeyEvent& event) {
  return event.kind == KeyEvent::Kind::Break ? "<break>" : keyName(event.keys);
}

}  // namespace rt
