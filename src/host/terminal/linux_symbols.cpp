/*
 * Turns a keymap symbol into the key string it types, an empty string when it types nothing.
 * symbolKeyString() takes Unicode characters out first, then chooses by the symbol's type, with
 * small lookups from values to editing and cursor keys. The held modifiers go only to navigation
 * and function keys; Num Lock matters only to the keypad.
 */
#include "linux_symbols.h"

#include <optional>

#include "key_codes.h"

namespace rt {

using namespace linuxkbd;

namespace {

// The editing key of a function symbol, if it is one.
std::optional<NavigationKey> editingKeyOf(int value) {
  switch (value) {
    case functionFind:
      return NavigationKey::Home;
    case functionInsert:
      return NavigationKey::Insert;
    case functionRemove:
      return NavigationKey::Delete;
    case functionSelect:
      return NavigationKey::End;
    case functionPageUp:
      return NavigationKey::PageUp;
    case functionPageDown:
      return NavigationKey::PageDown;
    default:
      return std::nullopt;
  }
}

// A keypad key with Num Lock off is its editing key, as the console has it; 5 is none.
std::optional<NavigationKey> padEditingKeyOf(int value) {
  static constexpr std::optional<NavigationKey> digits[] = {
      NavigationKey::Insert, NavigationKey::End,    NavigationKey::Down,  NavigationKey::PageDown,
      NavigationKey::Left,   std::nullopt,          NavigationKey::Right, NavigationKey::Home,
      NavigationKey::Up,     NavigationKey::PageUp,
  };
  if (value >= 0 && value <= 9) return digits[value];
  return NavigationKey::Delete;  // the keypad's dot or comma
}

NavigationKey cursorKeyOf(int value) {
  static constexpr NavigationKey cursors[] = {NavigationKey::Down, NavigationKey::Left,
                                              NavigationKey::Right, NavigationKey::Up};
  // The mask keeps any value inside the four entries: 5 gives 1, Left.
  return cursors[value & 3];
}

}  // namespace

std::string latinKeyString(int value) {
  if (value == 0) return keys::ctrl2;  // Ctrl-2 and Ctrl-@ give NUL
  // These go out as the single byte itself, without characterKey().
  if (value < 32 || value == keycode::ctrlBackspace) {
    return std::string(1, static_cast<char>(value));
  }
  return characterKey(static_cast<char32_t>(value));
}

std::string symbolKeyString(std::uint16_t symbol, Modifiers held, bool numLock) {
  const int type = typeOf(symbol);
  const int value = valueOf(symbol);
  // Must come before the switch, as these have no type of their own: 0xF041 has high byte 240 and
  // gives 0x41, 'A'.
  if (type >= typeCount) return characterKey(static_cast<char32_t>(symbol ^ unicodeMask));
  switch (type) {
    case typeLatin:
    case typeLetter:
      return latinKeyString(value);
    case typePad: {
      // Only the digits, comma and dot have an editing form; the other pad keys type the same
      // whatever Num Lock is.
      const bool editing = value <= 9 || value == padComma || value == padDot;
      if (editing && !numLock) {
        const std::optional<NavigationKey> key = padEditingKeyOf(value);
        return key ? navigationKey(*key, held) : std::string{};
      }
      if (value == padEnter) return keys::enter;
      // The size counts the closing NUL, hence the -1: values 0 to 20 have a character, 21 and up
      // type nothing.
      return value < static_cast<int>(sizeof padCharacters) - 1
                 ? std::string(1, padCharacters[value])
                 : std::string{};
    }
    case typeCursor:
      return navigationKey(cursorKeyOf(value), held);
    case typeFunction: {
      // Value 0 is F1 and 11 is F12; 12 to 19 (F13 to F20) match no editing key below and type
      // nothing.
      if (value < 12) return functionKey(value + 1, held);
      const std::optional<NavigationKey> key = editingKeyOf(value);
      return key ? navigationKey(*key, held) : std::string{};
    }
    case typeSpecial:
      return value == specialEnter ? keys::enter : std::string{};
    case typeMeta:
      return altCharacterKey(static_cast<char>(value));
    case typeAscii:
      return {};  // a digit of a character code typed with Alt, given as Alt goes up
    default:
      return {};
  }
}

}  // namespace rt
