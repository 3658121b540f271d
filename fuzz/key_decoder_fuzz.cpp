// Random bytes from the terminal, cut into reads at random places, through the key decoder. It
// must not crash or overflow, must give only key strings the console knows, and must not hold
// bytes back for ever.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "key_decoder.h"
#include "key_strings.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

void checkEvent(const rt::KeyEvent& event) {
  if (event.kind == rt::KeyEvent::Kind::Break) {
    check(event.keys.empty());
  } else {
    check(event.keys.empty() || rt::fuzz::isConsoleKeyString(event.keys));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  rt::KeyDecoder decoder;
  std::vector<rt::KeyEvent> events;
  while (input.remaining_bytes() > 0) {
    const auto length = input.ConsumeIntegralInRange<std::size_t>(1, 64);
    decoder.decode(input.ConsumeBytesAsString(length), events);
  }
  for (const rt::KeyEvent& event : events) checkEvent(event);
  // Whatever was cut off, two plain keys finish it: the last one comes out as itself.
  events.clear();
  decoder.decode("qq", events);
  check(!events.empty() && events.back() == rt::KeyEvent{rt::KeyEvent::Kind::KeyDown, "q"});
  return 0;
}
