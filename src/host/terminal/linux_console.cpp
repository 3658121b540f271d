#include "linux_console.h"

#include <utility>

#ifdef __linux__
#include <linux/kd.h>
#include <linux/keyboard.h>
#include <linux/vt.h>
#include <sys/ioctl.h>
#endif

#include "terminal_restore.h"
#include "terminal_signals.h"

namespace rt {

#ifdef __linux__

namespace {

// The keymap's format, as the decoding writes it out, is the kernel's.
static_assert(linuxkbd::tableCount == MAX_NR_KEYMAPS && linuxkbd::keyCount == NR_KEYS);
static_assert(linuxkbd::typeLetter == KT_LETTER && linuxkbd::typeShift == KT_SHIFT &&
              linuxkbd::typeConsole == KT_CONS && linuxkbd::typePad == KT_PAD &&
              linuxkbd::typeSpecial == KT_SPEC && linuxkbd::typeFunction == KT_FN &&
              linuxkbd::typeMeta == KT_META && linuxkbd::typeDead2 == KT_DEAD2 &&
              linuxkbd::typeCount == KT_BRL + 1);
static_assert(linuxkbd::altGrBit == KG_ALTGR && linuxkbd::ctrlBit == KG_CTRL &&
              linuxkbd::altBit == KG_ALT && linuxkbd::ctrlRightBit == KG_CTRLR &&
              linuxkbd::shiftBitCount == KG_CAPSSHIFT);
static_assert(linuxkbd::symbol(linuxkbd::typeSpecial, linuxkbd::specialCapsLock) == K_CAPS &&
              linuxkbd::symbol(linuxkbd::typeSpecial, linuxkbd::specialNumLock) == K_NUM &&
              linuxkbd::symbol(linuxkbd::typeSpecial, linuxkbd::specialBareNumLock) ==
                  K_BARENUMLOCK &&
              linuxkbd::symbol(linuxkbd::typeSpecial, linuxkbd::specialBreak) == K_BREAK &&
              linuxkbd::symbol(linuxkbd::typeFunction, linuxkbd::functionPageDown) == K_PGDN &&
              linuxkbd::symbol(linuxkbd::typePad, linuxkbd::padDot) == K_PDOT &&
              linuxkbd::symbol(linuxkbd::typeCursor, linuxkbd::cursorUp) == K_UP &&
              linuxkbd::hole == K_HOLE && linuxkbd::noSuchMap == K_NOSUCHMAP);
static_assert(linuxkbd::ledCapsLock == LED_CAP && linuxkbd::ledNumLock == LED_NUM &&
              linuxkbd::ledScrollLock == LED_SCR);

// The lock flags are KDGKBLED's low bits; the high ones are the flags the console starts with.
constexpr unsigned lockFlagBits = 0x07;
constexpr unsigned defaultFlagBits = 0x70;

std::optional<std::uint16_t> keymapEntry(int fd, int table, int key) {
  kbentry entry{static_cast<unsigned char>(table), static_cast<unsigned char>(key), 0};
  if (::ioctl(fd, KDGKBENT, &entry) != 0) return std::nullopt;
  return entry.kb_value;
}

// Read while the keyboard is still in the mode found: in medium-raw mode the kernel gives no
// Unicode symbols.
LinuxKeymap readKeymap(int fd) {
  LinuxKeymap keymap;
  for (int table = 0; table < linuxkbd::tableCount; ++table) {
    const std::optional<std::uint16_t> first = keymapEntry(fd, table, 0);
    if (!first || *first == linuxkbd::noSuchMap) continue;
    for (int key = 0; key < linuxkbd::keyCount; ++key) {
      keymap.set(table, key, keymapEntry(fd, table, key).value_or(linuxkbd::hole));
    }
  }
  return keymap;
}

unsigned ledFlags(int fd) {
  unsigned char flags = 0;
  return ::ioctl(fd, KDGKBLED, &flags) == 0 ? flags : 0;
}

}  // namespace

std::unique_ptr<LinuxConsole> LinuxConsole::take(int fd) {
  int mode = 0;
  if (::ioctl(fd, KDGKBMODE, &mode) != 0) return nullptr;
  LinuxKeyboard keyboard(readKeymap(fd), ledFlags(fd) & lockFlagBits);
  {
    SignalsHeld held;
    // Refused without the right to the console: then the program reads its bytes as anywhere.
    if (::ioctl(fd, KDSKBMODE, K_MEDIUMRAW) != 0) return nullptr;
    rememberKeyboardMode(mode);
  }
  return std::make_unique<LinuxConsole>(fd, std::move(keyboard));
}

void LinuxConsole::decode(std::string_view bytes, std::vector<KeyEvent>& events) {
  keyboard_.decode(bytes, events);
  if (const std::optional<int> console = keyboard_.takeConsoleSwitch()) {
    // The program goes on drawing on its own console while another is shown; the console keeps
    // its screen, which is whole again when it comes back.
    ::ioctl(fd_, VT_ACTIVATE, *console);
    keyboard_.forgetHeldKeys();
  }
  if (keyboard_.takeLockChange()) {
    // The lights follow the flags, and the console keeps them after the program.
    const unsigned flags = (ledFlags(fd_) & defaultFlagBits) | keyboard_.lockFlags();
    ::ioctl(fd_, KDSKBLED, static_cast<unsigned long>(flags));
  }
}

bool LinuxConsole::takeAgain() {
  SignalsHeld held;
  if (::ioctl(fd_, KDSKBMODE, K_MEDIUMRAW) != 0) return false;
  keyboard_.forgetHeldKeys();
  keyboard_.setLockFlags(ledFlags(fd_) & lockFlagBits);
  return true;
}

#else

std::unique_ptr<LinuxConsole> LinuxConsole::take(int) { return nullptr; }
void LinuxConsole::decode(std::string_view bytes, std::vector<KeyEvent>& events) {
  keyboard_.decode(bytes, events);
}
bool LinuxConsole::takeAgain() { return false; }

#endif

LinuxConsole::LinuxConsole(int fd, LinuxKeyboard keyboard)
    : fd_(fd), keyboard_(std::move(keyboard)) {}

}  // namespace rt
