#include "linux_keyboard.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "key_codes.h"
#include "linux_symbols.h"
#include "pc_keys.h"

namespace rt {

namespace {

using namespace linuxkbd;

// Key codes of the keys whose key strings the PC keyboard's table fixes, whatever the keymap
// says (it gives Backspace as DEL, Shift-F1 as F11, Alt with a letter as ESC and the letter).
constexpr int keyEscape = 1;
constexpr int keyDigitOne = 2;  // the digit row, 1 to 0, minus and equals: 2 to 13
constexpr int keyEquals = 13;
constexpr int keyBackspace = 14;
constexpr int keyTab = 15;
constexpr int keyEnter = 28;
constexpr int keySpace = 57;
constexpr int keyF1 = 59;  // F1 to F10: 59 to 68
constexpr int keyF10 = 68;
constexpr int keyF11 = 87;
constexpr int keyF12 = 88;
constexpr int keyPadEnter = 96;
constexpr int keyPrintScreen = 99;
constexpr int keyHome = 102;  // the grey editing keys, Home to Delete: 102 to 111
constexpr int keyDelete = 111;
constexpr int keyPause = 119;
constexpr int keyBreak = 0x19B;

// The byte of a key code below 128: the code, with this bit for a release.
constexpr unsigned char releaseBit = 0x80;
// The first code past the last Unicode character.
constexpr char32_t pastUnicode = 0x110000;
// A reply's parameters are a few digits; anything longer is keys.
constexpr std::size_t longestReply = 16;

// The grey editing keys in key code order.
constexpr NavigationKey greyKeys[] = {
    NavigationKey::Home,   NavigationKey::Up,     NavigationKey::PageUp, NavigationKey::Left,
    NavigationKey::Right,  NavigationKey::End,    NavigationKey::Down,   NavigationKey::PageDown,
    NavigationKey::Insert, NavigationKey::Delete,
};

bool isLetterKey(int key) {
  return (key >= 16 && key <= 25) || (key >= 30 && key <= 38) || (key >= 44 && key <= 50);
}

Modifiers modifiersOf(unsigned shift) {
  const auto held = [shift](std::initializer_list<int> bits) {
    for (int bit : bits) {
      if ((shift & (1u << bit)) != 0) return true;
    }
    return false;
  };
  return Modifiers{held({shiftBit, shiftLeftBit, shiftRightBit}), held({altBit}),
                   held({ctrlBit, ctrlLeftBit, ctrlRightBit})};
}

SilentKey shiftKeyName(int bit) {
  switch (bit) {
    case altGrBit:
      return SilentKey::altGr;
    case ctrlBit:
    case ctrlLeftBit:
    case ctrlRightBit:
      return SilentKey::ctrl;
    case altBit:
      return SilentKey::alt;
    case shiftBitCount:  // caps shift
      return SilentKey::capsLock;
    default:
      return SilentKey::shift;
  }
}

}  // namespace

LinuxKeyboard::LinuxKeyboard(LinuxKeymap keymap, unsigned lockFlags)
    : keymap_(std::move(keymap)), lockFlags_(lockFlags) {
  heldShiftBit_.fill(-1);
}

bool LinuxKeyboard::takeLockChange() { return std::exchange(lockChanged_, false); }

std::optional<int> LinuxKeyboard::takeConsoleSwitch() { return std::exchange(consoleSwitch_, {}); }

void LinuxKeyboard::forgetHeldKeys() {
  shiftHeld_.fill(0);
  heldShiftBit_.fill(-1);
  down_.fill(false);
  stickyShift_ = 0;
  composed_.reset();
}

void LinuxKeyboard::awaitCursorPosition() {
  replyAwaited_ = true;
  cursorPosition_.reset();
}

void LinuxKeyboard::decode(std::string_view bytes, std::vector<KeyEvent>& events) {
  for (char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    if (!feedReply(value, events)) feed(value, events);
  }
  // The console sends a report in one piece: an ESC alone at the end of a read is the key whose
  // code it is (the ] key), which no report holds back.
  if (reply_.size() == 1) {
    reply_.clear();
    feed(keycode::escape, events);
  }
}

// Takes the byte as part of an awaited cursor position report, if it can be one. Bytes that
// turn out to be no report are decoded as the key codes they are.
bool LinuxKeyboard::feedReply(unsigned char byte, std::vector<KeyEvent>& events) {
  if (!replyAwaited_ || !wide_.empty()) return false;
  if (reply_.empty()) {
    if (byte != keycode::escape) return false;
    reply_.push_back(static_cast<char>(byte));
    return true;
  }
  reply_.push_back(static_cast<char>(byte));
  const bool parameter = (byte >= '0' && byte <= '9') || byte == ';';
  if (reply_.size() == 2 ? byte == '[' : parameter && reply_.size() < longestReply) return true;
  if (byte == 'R' && reply_.size() > 3) {
    const std::optional<CursorPosition> position =
        cursorPositionIn(std::string_view(reply_).substr(2, reply_.size() - 3));
    if (position) {
      cursorPosition_ = position;
      replyAwaited_ = false;
      reply_.clear();
      return true;
    }
  }
  const std::string keys = std::exchange(reply_, {});
  feed(static_cast<unsigned char>(keys[0]), events);
  decode(std::string_view(keys).substr(1), events);
  return true;
}

void LinuxKeyboard::feed(unsigned char byte, std::vector<KeyEvent>& events) {
  if (!wide_.empty()) {
    if ((byte & releaseBit) == 0) {
      wide_.clear();  // not the rest of a key code: a key code of its own
    } else {
      wide_.push_back(static_cast<char>(byte));
      if (wide_.size() < 3) return;
      const int key = ((wide_[1] & 0x7F) << 7) | (wide_[2] & 0x7F);
      const bool down = (static_cast<unsigned char>(wide_[0]) & releaseBit) == 0;
      wide_.clear();
      keyCode(key, down, events);
      return;
    }
  }
  if ((byte & ~releaseBit) == 0) {
    wide_.push_back(static_cast<char>(byte));
    return;
  }
  keyCode(byte & ~releaseBit, (byte & releaseBit) == 0, events);
}

void LinuxKeyboard::keyCode(int key, bool down, std::vector<KeyEvent>& events) {
  if (!down) {
    release(key, events);
    return;
  }
  const bool known = key < keyCount;
  const bool repeat = known && down_[static_cast<std::size_t>(key)];
  if (known) down_[static_cast<std::size_t>(key)] = true;
  press(key, repeat, events);
}

void LinuxKeyboard::release(int key, std::vector<KeyEvent>& events) {
  if (key >= keyCount) return;
  const auto at = static_cast<std::size_t>(key);
  down_[at] = false;
  const int bit = std::exchange(heldShiftBit_[at], -1);
  if (bit < 0 || shiftHeld_[static_cast<std::size_t>(bit)] == 0) return;
  const unsigned before = shiftState();
  --shiftHeld_[static_cast<std::size_t>(bit)];
  // As the console does: the code typed on the keypad is a character once a shift key goes up.
  if (composed_ && shiftState() != before) {
    if (*composed_ != 0 && *composed_ < pastUnicode)
      events.push_back(keyDownEvent(latinKeyString(static_cast<int>(*composed_))));
    composed_.reset();
  }
}

void LinuxKeyboard::press(int key, bool repeat, std::vector<KeyEvent>& events) {
  // Read once: only a modifier or lock key changes it, and such a key returns before it is used.
  const unsigned shift = shiftState();
  const std::uint16_t symbol = symbolOf(key, shift);
  if (pressModifierOrLock(key, symbol, repeat, events)) return;
  const Modifiers held = modifiersOf(shift);
  const std::optional<KeyEvent> physical = physicalKey(key, symbol, held);
  const bool switchesConsole = typeOf(symbol) == typeConsole && !physical;
  std::string keys = physical || switchesConsole
                         ? std::string{}
                         : symbolKeyString(symbol, held, (lockFlags_ & ledNumLock) != 0);
  stickyShift_ = 0;
  if (typeOf(symbol) == typeAscii && valueOf(symbol) <= 9) {
    // A character code typed digit by digit with Alt held; too large a one is dropped.
    const char32_t code = composed_.value_or(0) * 10 + static_cast<char32_t>(valueOf(symbol));
    composed_ = std::min(code, pastUnicode);
  } else {
    composed_.reset();  // another key between the digits: no code
  }
  if (physical) {
    events.push_back(*physical);
  } else if (switchesConsole) {
    // The console's own key: no key for the program, which goes on when it is shown again.
    consoleSwitch_ = valueOf(symbol) + 1;
  } else {
    events.push_back(keyDownEvent(std::move(keys)));
  }
}

// A shift, lock or locking shift key: a key-down that types nothing, and a change of the shift
// state or the lock flags (not for a repeat). Returns false for any other key.
bool LinuxKeyboard::pressModifierOrLock(int key, std::uint16_t symbol, bool repeat,
                                        std::vector<KeyEvent>& events) {
  const int type = typeOf(symbol);
  const int value = valueOf(symbol);
  if (type == typeShift || type == typeLock || type == typeStickyLock) {
    if (!repeat && value < shiftBitCount) {
      const unsigned bit = 1u << value;
      if (type == typeShift) {
        ++shiftHeld_[static_cast<std::size_t>(value)];
        heldShiftBit_[static_cast<std::size_t>(key)] = value;
      } else if (type == typeLock) {
        lockedShift_ ^= bit;
      } else {
        stickyShift_ ^= bit;
      }
    }
    events.push_back(silentKeyDownEvent(shiftKeyName(value)));
    return true;
  }
  if (type != typeSpecial) return false;
  switch (value) {
    case specialCapsLock:
    case specialCapsOn:
      if (!repeat) toggleLock(ledCapsLock, value == specialCapsOn || !(lockFlags_ & ledCapsLock));
      events.push_back(silentKeyDownEvent(SilentKey::capsLock));
      return true;
    case specialNumLock:
    case specialBareNumLock:
      if (!repeat) toggleLock(ledNumLock, !(lockFlags_ & ledNumLock));
      events.push_back(silentKeyDownEvent(SilentKey::numLock));
      return true;
    case specialScrollLock:
      // The console's hold would stop its output; the program's must go on.
      events.push_back(silentKeyDownEvent(SilentKey::scrollLock));
      return true;
    default:
      return false;
  }
}

void LinuxKeyboard::toggleLock(unsigned flag, bool on) {
  const unsigned flags = on ? lockFlags_ | flag : lockFlags_ & ~flag;
  if (flags != lockFlags_) lockChanged_ = true;
  lockFlags_ = flags;
}

// The keys whose key string the keyboard table fixes from the key itself and the modifiers
// held; none for a key whose character the keymap gives.
std::optional<KeyEvent> LinuxKeyboard::physicalKey(int key, std::uint16_t symbol,
                                                   Modifiers held) const {
  if (key == keyBreak || (key == keyPause && held.ctrl) ||
      symbol == linuxkbd::symbol(typeSpecial, specialBreak)) {
    return breakEvent();
  }
  const bool switchesConsole = typeOf(symbol) == typeConsole;
  if (key >= keyF1 && key <= keyF10 && !switchesConsole) {
    return keyDownEvent(functionKey(key - keyF1 + 1, held));
  }
  if ((key == keyF11 || key == keyF12) && !switchesConsole) {
    return keyDownEvent(functionKey(key - keyF11 + 11, held));
  }
  if (key >= keyHome && key <= keyDelete) {
    return keyDownEvent(navigationKey(greyKeys[key - keyHome], held));
  }
  switch (key) {
    case keyEscape:
      return keyDownEvent(held.alt ? std::string{} : keys::escape);
    case keyBackspace:
      return keyDownEvent(held.alt    ? std::string{}
                          : held.ctrl ? std::string(1, keycode::ctrlBackspace)
                                      : keys::backspace);
    case keyTab:
      return keyDownEvent(held.alt || held.ctrl ? std::string{}
                          : held.shift          ? keys::shiftTab
                                                : keys::tab);
    case keyEnter:
    case keyPadEnter:
      return keyDownEvent(held.alt    ? std::string{}
                          : held.ctrl ? std::string(1, keycode::ctrlEnter)
                                      : keys::enter);
    case keyPrintScreen:
      return keyDownEvent(held.ctrl ? extendedKey(ScanCode::ctrlPrintScreen) : std::string{});
    case keyPause:
      return keyDownEvent({});
    default:
      break;
  }
  if (switchesConsole) return std::nullopt;
  if (held.alt && !held.ctrl) return keyDownEvent(altKey(key));
  if (key == keySpace && held.ctrl) return keyDownEvent(" ");
  return std::nullopt;
}

// Alt with a key of the main block: the letter keys give their own scan code, the digit row
// 120 to 131, whatever the layout prints on them; the space bar stays a blank.
std::string LinuxKeyboard::altKey(int key) const {
  if (isLetterKey(key)) return extendedKey(static_cast<ScanCode>(key));
  if (key >= keyDigitOne && key <= keyEquals) {
    return extendedKey(scanCodePlus(ScanCode::alt1, key - keyDigitOne));
  }
  if (key == keySpace) return " ";
  return {};
}

// The key's symbol in the shift state `shift`; Caps Lock shifts the letters, as the
// console does.
std::uint16_t LinuxKeyboard::symbolOf(int key, unsigned shift) const {
  const unsigned table = shift & (tableCount - 1);
  std::uint16_t symbol = keymap_.at(static_cast<int>(table), key).value_or(hole);
  if (typeOf(symbol) == typeLetter && (lockFlags_ & ledCapsLock)) {
    const int flipped = static_cast<int>(table ^ (1u << shiftBit));
    if (const std::optional<std::uint16_t> other = keymap_.at(flipped, key)) symbol = *other;
  }
  return symbol;
}

unsigned LinuxKeyboard::shiftState() const {
  unsigned held = 0;
  for (int bit = 0; bit < shiftBitCount; ++bit) {
    if (shiftHeld_[static_cast<std::size_t>(bit)] > 0) held |= 1u << bit;
  }
  return (held | stickyShift_) ^ lockedShift_;
}

}  // namespace rt
