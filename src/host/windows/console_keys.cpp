#include "console_keys.h"

#include <algorithm>
#include <optional>
#include <string>

#include "key_codes.h"
#include "pc_keys.h"

namespace rt {

namespace {

// Physical scan codes of the digit row, keys 1 to = (Alt with them gives 120 to 131).
constexpr int digitRowFirst = 0x02;
constexpr int digitRowLast = 0x0D;

Modifiers modifiersOf(std::uint32_t state) {
  return Modifiers{(state & win32::shiftPressed) != 0,
                   (state & (win32::leftAltPressed | win32::rightAltPressed)) != 0,
                   (state & (win32::leftCtrlPressed | win32::rightCtrlPressed)) != 0};
}

// The modifier and lock keys, which type nothing alone but are named in the record; none for
// any other key.
SilentKey silentKeyOf(std::uint16_t vk) {
  static constexpr SilentKey leftAndRight[] = {SilentKey::shift, SilentKey::ctrl, SilentKey::alt};
  if (vk >= win32::vkShift && vk <= win32::vkMenu) return leftAndRight[vk - win32::vkShift];
  if (vk >= win32::vkLeftShift && vk <= win32::vkRightMenu) {
    return leftAndRight[(vk - win32::vkLeftShift) / 2];
  }
  if (vk == win32::vkCapital) return SilentKey::capsLock;
  if (vk == win32::vkNumLock) return SilentKey::numLock;
  if (vk == win32::vkScroll) return SilentKey::scrollLock;
  return SilentKey::none;
}

bool inRange(int scan, ScanCode first, int count) {
  const int start = static_cast<int>(first);
  return scan >= start && scan < start + count;
}

// The navigation key of a virtual-key code: the codes from PgUp on are PgUp, PgDn, End, Home,
// Left, Up, Right, Down.
std::optional<NavigationKey> navigationOf(std::uint16_t vk) {
  static constexpr NavigationKey fromPageUp[] = {
      NavigationKey::PageUp, NavigationKey::PageDown, NavigationKey::End,   NavigationKey::Home,
      NavigationKey::Left,   NavigationKey::Up,       NavigationKey::Right, NavigationKey::Down,
  };
  if (vk >= win32::vkPrior && vk < win32::vkPrior + 8) return fromPageUp[vk - win32::vkPrior];
  if (vk == win32::vkInsert) return NavigationKey::Insert;
  if (vk == win32::vkDelete) return NavigationKey::Delete;
  return std::nullopt;
}

// The unshifted character of a letter or digit key, from its virtual-key code (which is the
// character's own code), for input that comes without a scan code or a character.
char keyCharacter(std::uint16_t vk) {
  if (vk >= 'A' && vk <= 'Z') return static_cast<char>(vk - 'A' + 'a');
  if (vk >= '0' && vk <= '9') return static_cast<char>(vk);
  if (vk == win32::vkOemMinus) return '-';
  return 0;
}

// Alt with a letter gives the letter key's own scan code, as the PC keyboard does: the physical
// key counts, whatever the layout prints on it.
std::string altKey(const ConsoleKeyRecord& record) {
  const int scan = record.scanCode;
  for (const AltKeyRow& row : altLetterRows) {
    if (inRange(scan, row.first, static_cast<int>(row.keys.size()))) {
      return extendedKey(static_cast<ScanCode>(scan));
    }
  }
  if (scan >= digitRowFirst && scan <= digitRowLast) {
    return extendedKey(scanCodePlus(altDigitRow.first, scan - digitRowFirst));
  }
  if (record.character == u' ') return altCharacterKey(' ');
  const char character = keyCharacter(record.virtualKey);
  return character != 0 ? altCharacterKey(character) : std::string{};
}

std::string characterString(char16_t character) {
  // Control codes (Ctrl with a letter, Enter, Esc, Tab, Backspace) and Ctrl-Backspace's 127 are
  // their own key strings.
  if (character < 32 || character == keycode::ctrlBackspace) {
    return std::string(1, static_cast<char>(character));
  }
  return characterKey(character);
}

std::string keyString(const ConsoleKeyRecord& record) {
  const std::uint16_t vk = record.virtualKey;
  const Modifiers modifiers = modifiersOf(record.controlKeyState);
  if (vk >= win32::vkF1 && vk < win32::vkF1 + 12)
    return functionKey(vk - win32::vkF1 + 1, modifiers);
  if (const std::optional<NavigationKey> key = navigationOf(vk)) {
    return navigationKey(*key, modifiers);
  }
  if (vk == win32::vkTab && modifiers.shift && !modifiers.ctrl && !modifiers.alt) {
    return keys::shiftTab;
  }
  if (vk == win32::vkSnapshot) {
    return modifiers.ctrl ? extendedKey(ScanCode::ctrlPrintScreen) : std::string{};
  }
  // Right Alt with left Ctrl is AltGr, which types characters on many layouts.
  if (modifiers.alt && !modifiers.ctrl) return altKey(record);
  if (record.character != 0) return characterString(record.character);
  if (modifiers.ctrl && !modifiers.alt) {
    const char character = keyCharacter(vk);
    if (character != 0) return ctrlCharacterKey(static_cast<char32_t>(character));
  }
  return {};
}

bool altHeld(const ConsoleKeyRecord& record) {
  return (record.controlKeyState & (win32::leftAltPressed | win32::rightAltPressed)) != 0;
}

// A digit of the numeric keypad: with Num Lock its own virtual-key code, without it a cursor key
// that is not the grey one (no enhanced-key flag) on the keypad's scan codes 0x47 (7) to 0x52
// (0), among which 0x4A and 0x4E are its minus and plus.
bool isKeypadDigit(const ConsoleKeyRecord& record) {
  if (record.virtualKey >= win32::vkNumpad0 && record.virtualKey < win32::vkNumpad0 + 10) {
    return true;
  }
  const int scan = record.scanCode;
  return (record.controlKeyState & win32::enhancedKey) == 0 && scan >= 0x47 && scan <= 0x52 &&
         scan != 0x4A && scan != 0x4E;
}

int keyDownCount(const ConsoleKeyRecord& record) { return std::max<int>(record.repeatCount, 1); }

}  // namespace

void ConsoleKeyDecoder::decode(const ConsoleKeyRecord& record, std::vector<KeyEvent>& events) {
  if (record.keyDown) {
    keyDown(record, events);
  } else {
    keyUp(record, events);
  }
}

void ConsoleKeyDecoder::keyDown(const ConsoleKeyRecord& record, std::vector<KeyEvent>& events) {
  if (!altHeld(record)) altKeypadEntry_ = false;  // an Alt key-up went astray
  if (isKeypadDigit(record) && altHeld(record)) altKeypadEntry_ = true;
  if (record.virtualKey == win32::vkCancel) {
    // Where the console's event for this press came first, it was the break already.
    for (int i = 0; i < keyDownCount(record); ++i) {
      takeBreak(eventBreaksUnpaired_, keyBreaksUnpaired_, events);
    }
    return;
  }
  keyBreaksUnpaired_ = 0;
  eventBreaksUnpaired_ = 0;
  const SilentKey silent = silentKeyOf(record.virtualKey);
  const KeyEvent event =
      silent != SilentKey::none ? silentKeyDownEvent(silent) : keyDownEvent(keyString(record));
  for (int i = 0; i < keyDownCount(record); ++i) events.push_back(event);
}

void ConsoleKeyDecoder::keyUp(const ConsoleKeyRecord& record, std::vector<KeyEvent>& events) {
  if (record.virtualKey != win32::vkMenu) return;
  // A character composed with Alt and the numeric keypad arrives as Alt goes up. Some consoles
  // give every Alt key-up the character of the last key pressed with Alt (Alt-A's "a"), which is
  // no entry of its own.
  if (altKeypadEntry_ && record.character != 0) {
    events.push_back(keyDownEvent(characterString(record.character)));
  }
  altKeypadEntry_ = false;
}

void ConsoleKeyDecoder::controlBreaks(int count, std::vector<KeyEvent>& events) {
  // Where this press's VK_CANCEL key-down came first, it was the break already.
  for (int i = 0; i < count; ++i) takeBreak(keyBreaksUnpaired_, eventBreaksUnpaired_, events);
}

// A break from one source: the pair of one the other source reported, or a break of its own,
// which the other may still report.
void ConsoleKeyDecoder::takeBreak(int& otherUnpaired, int& ownUnpaired,
                                  std::vector<KeyEvent>& events) {
  if (otherUnpaired > 0) {
    --otherUnpaired;
    return;
  }
  ++ownUnpaired;
  events.push_back(breakEvent());
}

}  // namespace rt
