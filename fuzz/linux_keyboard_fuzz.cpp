// The Linux console's keyboard decoding under libFuzzer: a keymap made of random symbols, the
// console's lock flags, then random key code bytes cut into reads at random places, with a
// cursor position report awaited now and then. It must not crash or overflow, must give only
// key strings the console knows, and must ask only for consoles and lock flags that exist.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "key_strings.h"
#include "linux_keyboard.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

rt::LinuxKeymap randomKeymap(FuzzedDataProvider& input) {
  rt::LinuxKeymap keymap;
  const int entries = input.ConsumeIntegralInRange(0, 64);
  for (int i = 0; i < entries; ++i) {
    const int table = input.ConsumeIntegralInRange(0, rt::linuxkbd::tableCount - 1);
    const int key = input.ConsumeIntegralInRange(0, rt::linuxkbd::keyCount - 1);
    keymap.set(table, key, input.ConsumeIntegral<std::uint16_t>());
  }
  return keymap;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  rt::LinuxKeyboard keyboard(randomKeymap(input), input.ConsumeIntegralInRange(0u, 7u));
  std::vector<rt::KeyEvent> events;
  while (input.remaining_bytes() > 0) {
    if (input.ConsumeBool()) keyboard.awaitCursorPosition();
    if (input.ConsumeIntegralInRange(0, 15) == 0) keyboard.forgetHeldKeys();
    const std::string read = input.ConsumeRandomLengthString(64);
    events.clear();
    keyboard.decode(read, events);
    for (const rt::KeyEvent& event : events) {
      if (event.kind == rt::KeyEvent::Kind::Break) {
        check(event.keys.empty());
      } else {
        check(event.keys.empty() || rt::fuzz::isConsoleKeyString(event.keys));
      }
    }
    if (const std::optional<int> console = keyboard.takeConsoleSwitch()) {
      check(*console >= 1 && *console <= 256);
    }
    check(keyboard.lockFlags() <= 7u);
  }
  return 0;
}
