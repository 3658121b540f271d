/*
 * Turns a key and its modifiers into the string a PC keyboard would deliver for it, with the scan
 * codes written here as numbers. Cursor keys, function keys and Alt with a letter or digit go
 * through extendedKey, which gives two bytes; most Ctrl characters and typed characters give a
 * single byte. An empty result means that the key is dropped. No state is kept between calls.
 */
#include "host/pc_keys.h"

#include <optional>
#include <string_view>

#include "host/cp437.h"

namespace rt {

// One is taken off before the bits are read: 4 gives 3, which is Shift and Alt. Zero and below
// count as no modifiers.
Modifiers modifiersFromParameter(int parameter) {
  const int bits = parameter > 0 ? parameter - 1 : 0;
  return Modifiers{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
}

// The braces give a string of two characters; built from a C string, it would end at the leading
// zero byte.
std::string extendedKey(std::uint8_t scanCode) {
  return std::string{'\0', static_cast<char>(scanCode)};
}

std::string navigationKey(NavigationKey key, Modifiers modifiers) {
  struct Codes {
    std::uint8_t plain;
    std::uint8_t ctrl;  // 0: dropped
  };
  // Indexed by the value of NavigationKey, so the pairs must follow its order: the third, 75 and
  // 115, is Left.
  static constexpr Codes codes[] = {
      {72, 0},   {80, 0},   {75, 115}, {77, 116}, {71, 119},
      {79, 117}, {73, 132}, {81, 118}, {82, 0},   {83, 0},
  };
  const Codes& code = codes[static_cast<int>(key)];
  // Alt with a cursor key has no code of its own; Shift gives the plain key.
  if (modifiers.alt) return {};
  if (modifiers.ctrl) return code.ctrl == 0 ? std::string{} : extendedKey(code.ctrl);
  return extendedKey(code.plain);
}

std::string functionKey(int number, Modifiers modifiers) {
  if (number < 1 || number > 12) return {};
  if (number <= 10) {
    // Each base is one below the code of F1, as number starts at 1: F1 gives 59, and Shift-F5
    // gives 83 + 5 = 88.
    const int base = modifiers.alt ? 103 : modifiers.ctrl ? 93 : modifiers.shift ? 83 : 58;
    return extendedKey(static_cast<std::uint8_t>(base + number));
  }
  // Here the base is the code of F11 itself, hence the 11 taken off: plain F12 gives 133 + 12 - 11
  // = 134.
  const int base = modifiers.alt ? 139 : modifiers.ctrl ? 137 : modifiers.shift ? 135 : 133;
  return extendedKey(static_cast<std::uint8_t>(base + number - 11));
}

std::string altCharacterKey(char character) {
  if (character == ' ') return " ";
  static constexpr std::string_view rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr std::uint8_t rowStarts[] = {16, 30, 44};
  const char lower =
      character >= 'A' && character <= 'Z' ? static_cast<char>(character + 32) : character;
  for (int row = 0; row < 3; ++row) {
    const std::size_t at = rows[row].find(lower);
    if (at != std::string_view::npos) {
      // Codes run on along a row: 'd' is at 2 in the second row, so Alt-D gives 30 + 2 = 32.
      return extendedKey(static_cast<std::uint8_t>(rowStarts[row] + at));
    }
  }
  static constexpr std::string_view digitRow = "1234567890-=";
  const std::size_t at = digitRow.find(character);
  // '1' gives 120 and '=', at place 11, gives 131.
  if (at != std::string_view::npos) return extendedKey(static_cast<std::uint8_t>(120 + at));
  return {};
}

std::string ctrlCharacterKey(char32_t key) {
  if (key >= U'a' && key <= U'z') return std::string(1, static_cast<char>(key - U'a' + 1));
  if (key >= U'A' && key <= U'Z') return std::string(1, static_cast<char>(key - U'A' + 1));
  switch (key) {
    case U'2':
    case U'@':
      // Two bytes, zero and 3, which keeps it apart from Ctrl-C, the single byte 3.
      return extendedKey(3);
    case U'[':
      return std::string(1, '\x1b');
    case U'\\':
      return std::string(1, '\x1c');
    case U']':
      return std::string(1, '\x1d');
    case U'6':
    case U'^':
      return std::string(1, '\x1e');
    case U'-':
    case U'_':
      return std::string(1, '\x1f');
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
