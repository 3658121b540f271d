// Key events as a person names them, for the key decoder's tests: "F1, a, none" says at once what
// came out where another key was expected.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host.h"
#include "key_codes.h"
#include "key_decoder.h"
#include "support/event_names.h"

namespace rt {

// Each event's name, joined by ", ".
inline std::string keyNames(const std::vector<KeyEvent>& events) {
  std::string joined;
  for (const std::string& name : eventNames(events)) {
    if (!joined.empty()) joined += ", ";
    joined += name;
  }
  return joined;
}

enum class Protocol { Legacy, Kitty };

// The events that these reads decode to, one read after the other, in a fresh decoder.
inline std::string decodeReads(const std::vector<std::string_view>& reads,
                               Protocol protocol = Protocol::Legacy) {
  KeyDecoder decoder;
  decoder.setKittyProtocol(protocol == Protocol::Kitty);
  std::vector<KeyEvent> events;
  for (std::string_view read : reads) decoder.decode(read, events);
  return keyNames(events);
}

}  // namespace rt
