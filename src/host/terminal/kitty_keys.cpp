#include "kitty_keys.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "pc_keys.h"

namespace rt {

namespace {

// Key codes of the protocol's functional keys (private use area) that the PC keyboard knows.
constexpr int printScreenKey = 57361;
constexpr int pauseKey = 57362;
constexpr int keypadZero = 57399;
constexpr int keypadEnter = 57414;
constexpr int keypadLeft = 57417;
constexpr int keypadDelete = 57426;
constexpr int capsLockKey = 57358;   // then Scroll Lock and Num Lock
constexpr int leftShiftKey = 57441;  // then left Ctrl, Alt, Super, Hyper, Meta, and the right six
constexpr int isoLevel3ShiftKey = 57453;  // AltGr
constexpr int firstPrivateCode = 57344;
constexpr int lastPrivateCode = 63743;

constexpr int capsLockBit = 64;

// The character a US keyboard gives with Shift, for terminals that report no shifted key.
char32_t usShifted(char32_t key) {
  if (key >= U'a' && key <= U'z') return key - 32;
  static constexpr std::u32string_view plain = U"1234567890-=[]\\;',./`";
  static constexpr std::u32string_view shifted = U"!@#$%^&*()_+{}|:\"<>?~";
  const std::size_t at = plain.find(key);
  return at == std::u32string_view::npos ? key : shifted[at];
}

// Caps Lock turns the case of letters only, and Shift turns it back.
char32_t withCapsLock(char32_t character) {
  if (character >= U'a' && character <= U'z') return character - 32;
  if (character >= U'A' && character <= U'Z') return character + 32;
  return character;
}

// The modifier and lock keys alone, which type nothing but are named in the record.
SilentKey silentKeyOf(int code) {
  static constexpr SilentKey locks[] = {SilentKey::capsLock, SilentKey::scrollLock,
                                        SilentKey::numLock};
  static constexpr SilentKey modifiers[] = {SilentKey::shift, SilentKey::ctrl,     SilentKey::alt,
                                            SilentKey::super, SilentKey::hyperKey, SilentKey::meta};
  if (code >= capsLockKey && code < capsLockKey + 3) return locks[code - capsLockKey];
  if (code >= leftShiftKey && code < leftShiftKey + 12) return modifiers[(code - leftShiftKey) % 6];
  if (code == isoLevel3ShiftKey) return SilentKey::altGr;
  return SilentKey::none;
}

// The keys that produce no text of their own; nullopt for a text key.
std::optional<std::string> functionalKey(int code, Modifiers modifiers) {
  const bool plain = !modifiers.ctrl && !modifiers.alt;
  // As on the PC: Ctrl-Enter is Ctrl-J, Ctrl-Backspace code 127, Alt with these is dropped.
  switch (code) {
    case 13:
    case keypadEnter:
      return modifiers.alt ? "" : modifiers.ctrl ? std::string(1, keycode::ctrlEnter) : keys::enter;
    case 9:
      return !plain ? "" : modifiers.shift ? keys::shiftTab : keys::tab;
    case 127:
      return modifiers.alt    ? ""
             : modifiers.ctrl ? std::string(1, keycode::ctrlBackspace)
                              : keys::backspace;
    case 27:
      return modifiers.alt ? "" : keys::escape;
    case printScreenKey:
      return modifiers.ctrl ? extendedKey(ScanCode::ctrlPrintScreen) : "";
    default:
      break;
  }
  if (code >= keypadZero && code <= keypadEnter) {
    // KP_0..KP_9, then decimal, divide, multiply, subtract, add (Enter is above).
    static constexpr std::string_view keypad = "0123456789./*-+";
    return plain ? std::string(1, keypad[static_cast<std::size_t>(code - keypadZero)]) : "";
  }
  if (code >= keypadLeft && code <= keypadDelete) {
    static constexpr NavigationKey keypad[] = {
        NavigationKey::Left,   NavigationKey::Right,    NavigationKey::Up,   NavigationKey::Down,
        NavigationKey::PageUp, NavigationKey::PageDown, NavigationKey::Home, NavigationKey::End,
        NavigationKey::Insert, NavigationKey::Delete,
    };
    return navigationKey(keypad[code - keypadLeft], modifiers);
  }
  if (code == keypadEnter + 1) return plain ? "=" : "";  // KP_EQUAL
  if (code == keypadEnter + 2) return plain ? "," : "";  // KP_SEPARATOR
  // F13 and up, media keys, the level-5 shift: key-downs that put nothing in the buffer.
  if (code >= firstPrivateCode && code <= lastPrivateCode) return "";
  return std::nullopt;
}

// A key that types a character, from its key code (the unshifted character) and the modifiers.
std::string textKey(const CsiParameters& parameters, int code, Modifiers modifiers, bool capsLock) {
  const auto key = static_cast<char32_t>(code);
  if (modifiers.ctrl && modifiers.alt) return {};
  if (modifiers.alt) return key < 128 ? altCharacterKey(static_cast<char>(key)) : std::string{};
  if (modifiers.ctrl) return ctrlCharacterKey(key);
  char32_t character = key;
  if (modifiers.shift) {
    const int shifted = parameters.number(0, 1, 0);
    character = shifted > 0 ? static_cast<char32_t>(shifted) : usShifted(key);
  }
  return characterKey(capsLock ? withCapsLock(character) : character);
}

}  // namespace

KeyAction keyAction(const CsiParameters& parameters) {
  switch (parameters.number(1, 1, 1)) {
    case 2:
      return KeyAction::Repeat;
    case 3:
      return KeyAction::Release;
    default:
      return KeyAction::Press;
  }
}

void decodeKittyKey(const CsiParameters& parameters, std::vector<KeyEvent>& events) {
  if (keyAction(parameters) == KeyAction::Release) return;  // a release counts for nothing
  const int code = parameters.number(0, 0, 0);
  const int bits = std::max(parameters.number(1, 0, 1) - 1, 0);
  const Modifiers modifiers = modifiersFromParameter(bits + 1);
  if (code == pauseKey && modifiers.ctrl) {
    events.push_back(breakEvent());
    return;
  }
  if (const SilentKey silent = silentKeyOf(code); silent != SilentKey::none) {
    events.push_back(silentKeyDownEvent(silent));
    return;
  }
  if (std::optional<std::string> key = functionalKey(code, modifiers)) {
    events.push_back(keyDownEvent(std::move(*key)));
    return;
  }
  // kitty keyboard protocol: report associated text. The text already has Shift, Caps Lock and
  // the keyboard layout applied; with Ctrl or Alt the PC keyboard goes by the key instead.
  const std::vector<int> text = parameters.numbers(2);
  if (!modifiers.ctrl && !modifiers.alt && !text.empty()) {
    for (int character : text)
      events.push_back(keyDownEvent(characterKey(static_cast<char32_t>(character))));
    return;
  }
  if (code == 0) {  // text without a key, and nothing in it
    events.push_back(keyDownEvent({}));
    return;
  }
  events.push_back(keyDownEvent(textKey(parameters, code, modifiers, (bits & capsLockBit) != 0)));
}

}  // namespace rt
