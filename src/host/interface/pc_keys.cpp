/*
 * Turns a key and its modifiers into the string a PC keyboard would deliver for it. Cursor and
 * function keys take decoded modifier flags, while Alt and Ctrl with a character have a function
 * of their own each. Scan codes come from tables, partly as the first code of a row plus an
 * offset, and extendedKey makes the string from them. Nothing is kept between calls, so they may
 * come in any order.
 */
#include "pc_keys.h"

#include <optional>
#include <string_view>

#include "cp437.h"

namespace rt {

// The bits are the parameter less one: 6 gives 5, which is Shift and Ctrl. Zero or a negative
// parameter counts as no modifiers.
Modifiers modifiersFromParameter(int parameter) {
  const int bits = parameter > 0 ? parameter - 1 : 0;
  return Modifiers{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
}

std::string navigationKey(NavigationKey key, Modifiers modifiers) {
  struct Codes {
    ScanCode plain;
    std::optional<ScanCode> ctrl;  // none: the keyboard drops it
  };
  // The enumerator's value is the index, so the rows must stay in the order of NavigationKey.
  static constexpr Codes codes[] = {
      {ScanCode::up, {}},
      {ScanCode::down, {}},
      {ScanCode::left, ScanCode::ctrlLeft},
      {ScanCode::right, ScanCode::ctrlRight},
      {ScanCode::home, ScanCode::ctrlHome},
      {ScanCode::end, ScanCode::ctrlEnd},
      {ScanCode::pageUp, ScanCode::ctrlPageUp},
      {ScanCode::pageDown, ScanCode::ctrlPageDown},
      {ScanCode::insert, {}},
      {ScanCode::del, {}},
  };
  const Codes& code = codes[static_cast<int>(key)];
  // Alt with a cursor key has no code of its own; Shift gives the plain key.
  if (modifiers.alt) return {};
  // Shift is not looked at, so Ctrl-Shift-Left gives the same string as Ctrl-Left.
  if (modifiers.ctrl) return code.ctrl ? extendedKey(*code.ctrl) : std::string{};
  return extendedKey(code.plain);
}

std::string functionKey(int number, Modifiers modifiers) {
  if (number < 1 || number > 12) return {};
  // With several modifiers held, Alt wins over Ctrl and Ctrl over Shift.
  const FunctionKeyBlock& block = modifiers.alt     ? altFunctionKeys
                                  : modifiers.ctrl  ? ctrlFunctionKeys
                                  : modifiers.shift ? shiftFunctionKeys
                                                    : plainFunctionKeys;
  // F11 and F12 have a run of codes apart from F1 to F10: 12 gives the second code from block.f11.
  return extendedKey(number <= 10 ? scanCodePlus(block.f1, number - 1)
                                  : scanCodePlus(block.f11, number - 11));
}

std::string altCharacterKey(char character) {
  if (character == ' ') return " ";
  // The letter rows are searched in upper case, so 'q' (113) becomes 'Q' (81) first.
  const char named =
      character >= 'a' && character <= 'z' ? static_cast<char>(character - 32) : character;
  for (const AltKeyRow& row : altLetterRows) {
    const std::size_t at = row.keys.find(named);
    if (at != std::string_view::npos) {
      // Codes rise by one along a row, so the place in the row is the offset from its first code.
      return extendedKey(scanCodePlus(row.first, static_cast<int>(at)));
    }
  }
  const std::size_t at = altDigitRow.keys.find(named);
  if (at != std::string_view::npos) {
    return extendedKey(scanCodePlus(altDigitRow.first, static_cast<int>(at)));
  }
  return {};
}

std::string ctrlCharacterKey(char32_t key) {
  // The place in the alphabet is the control code: 'c' gives 3.
  if (key >= U'a' && key <= U'z') return std::string(1, static_cast<char>(key - U'a' + 1));
  if (key >= U'A' && key <= U'Z') return std::string(1, static_cast<char>(key - U'A' + 1));
  switch (key) {
    case U'2':
    case U'@':
      return keys::ctrl2;
    case U'[':
      return keys::escape;
    case U'\\':
      return std::string(1, keycode::ctrl('\\'));
    case U']':
      return std::string(1, keycode::ctrl(']'));
    case U'6':
    case U'^':
      return std::string(1, keycode::ctrl('^'));
    case U'-':
    case U'_':
      return std::string(1, keycode::ctrl('_'));
    case U' ':
      return " ";
    default:
      return {};
  }
}

std::string characterKey(char32_t character) {
  const std::optional<std::uint8_t> code = unicodeToCp437(character);
  return code ? std::string(1, static_cast<char>(*code)) : std::string{};
}

}  // namespace rt
