#include "browser_keys.h"

#include <optional>
#include <string_view>

#include "key_codes.h"
#include "pc_keys.h"

namespace rt {

namespace {

// The modifier and lock keys, by `code`, which type nothing alone but are named in the record.
// The right Alt is AltGr where the layout says so (its `key` is then "AltGraph").
std::optional<SilentKey> silentKeyOf(const BrowserKey& key) {
  static constexpr std::pair<std::string_view, SilentKey> silent[] = {
      {"ShiftLeft", SilentKey::shift},       {"ShiftRight", SilentKey::shift},
      {"ControlLeft", SilentKey::ctrl},      {"ControlRight", SilentKey::ctrl},
      {"AltLeft", SilentKey::alt},           {"AltRight", SilentKey::alt},
      {"MetaLeft", SilentKey::super},        {"MetaRight", SilentKey::super},
      {"OSLeft", SilentKey::super},          {"OSRight", SilentKey::super},
      {"CapsLock", SilentKey::capsLock},     {"NumLock", SilentKey::numLock},
      {"ScrollLock", SilentKey::scrollLock},
  };
  if (key.key == "AltGraph") return SilentKey::altGr;
  for (const auto& [code, silentKey] : silent) {
    if (key.code == code) return silentKey;
  }
  return std::nullopt;
}

// The navigation keys by `key`, which names them alike on the grey block and on the keypad
// without Num Lock: the grey keys report the same codes as their keypad twins.
std::optional<NavigationKey> navigationOf(std::string_view key) {
  static constexpr std::pair<std::string_view, NavigationKey> keysByName[] = {
      {"ArrowUp", NavigationKey::Up},     {"ArrowDown", NavigationKey::Down},
      {"ArrowLeft", NavigationKey::Left}, {"ArrowRight", NavigationKey::Right},
      {"Home", NavigationKey::Home},      {"End", NavigationKey::End},
      {"PageUp", NavigationKey::PageUp},  {"PageDown", NavigationKey::PageDown},
      {"Insert", NavigationKey::Insert},  {"Delete", NavigationKey::Delete},
  };
  for (const auto& [name, navigation] : keysByName) {
    if (key == name) return navigation;
  }
  return std::nullopt;
}

// F1 to F12 from `code`; 0 for any other key.
int functionKeyNumber(std::string_view code) {
  if (code.size() < 2 || code.size() > 3 || code[0] != 'F') return 0;
  int number = 0;
  for (const char digit : code.substr(1)) {
    if (digit < '0' || digit > '9') return 0;
    number = number * 10 + (digit - '0');
  }
  return number >= 1 && number <= 12 ? number : 0;
}

// The character a physical key has on a US keyboard, unshifted, from its `code`: Alt with a
// letter or digit gives the scan code of the key pressed, whatever the layout prints on it.
char usCharacterOf(std::string_view code) {
  if (code.size() == 4 && code.starts_with("Key")) return static_cast<char>(code[3] - 'A' + 'a');
  if (code.size() == 6 && code.starts_with("Digit")) return code[5];
  static constexpr std::pair<std::string_view, char> punctuation[] = {
      {"Minus", '-'},      {"Equal", '='},     {"BracketLeft", '['}, {"BracketRight", ']'},
      {"Backslash", '\\'}, {"Semicolon", ';'}, {"Quote", '\''},      {"Backquote", '`'},
      {"Comma", ','},      {"Period", '.'},    {"Slash", '/'},       {"Space", ' '},
  };
  for (const auto& [name, character] : punctuation) {
    if (code == name) return character;
  }
  return 0;
}

// The one character that `key` holds, if it holds one: "a", "é", "€"; not "Enter" or "Dead".
std::optional<char32_t> typedCharacter(std::string_view key) {
  if (key.empty()) return std::nullopt;
  const auto byte = static_cast<unsigned char>(key[0]);
  const std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
  if (key.size() != length) return std::nullopt;
  if (length == 1) return byte;
  char32_t character = byte & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    character = (character << 6) | (static_cast<unsigned char>(key[i]) & 0x3F);
  }
  return character;
}

// Enter, Esc, Backspace and Tab type control codes of their own, changed by Ctrl and Shift as
// on the PC; with Alt they are dropped.
std::optional<std::string> controlKey(const BrowserKey& key, Modifiers modifiers) {
  const std::string_view name = key.key;
  const bool isEnter = name == "Enter";
  if (!isEnter && name != "Escape" && name != "Backspace" && name != "Tab") return std::nullopt;
  if (modifiers.alt) return std::string{};
  if (isEnter) return std::string(1, modifiers.ctrl ? keycode::ctrlEnter : keycode::enter);
  if (name == "Escape") return keys::escape;
  if (name == "Backspace") {
    return std::string(1, modifiers.ctrl ? keycode::ctrlBackspace : keycode::backspace);
  }
  if (modifiers.ctrl) return std::string{};
  return modifiers.shift ? keys::shiftTab : keys::tab;
}

std::string keyString(const BrowserKey& key) {
  // Ctrl and Alt that make the layout's third level are no modifiers of the PC's.
  const Modifiers modifiers{key.shift, key.alt && !key.altGraph, key.ctrl && !key.altGraph};
  if (const int number = functionKeyNumber(key.code)) return functionKey(number, modifiers);
  if (const std::optional<NavigationKey> navigation = navigationOf(key.key)) {
    return navigationKey(*navigation, modifiers);
  }
  if (std::optional<std::string> control = controlKey(key, modifiers)) return *control;
  if (key.code == "PrintScreen") {
    return modifiers.ctrl ? extendedKey(ScanCode::ctrlPrintScreen) : std::string{};
  }
  const std::optional<char32_t> typed = typedCharacter(key.key);
  if (modifiers.alt && !modifiers.ctrl) {
    const char physical = usCharacterOf(key.code);
    return physical != 0 ? altCharacterKey(physical) : std::string{};
  }
  if (modifiers.ctrl && !modifiers.alt) {
    // A letter of the layout, else the key's place on the US keyboard (Ctrl-2, Ctrl-[).
    if (typed && ((*typed >= U'a' && *typed <= U'z') || (*typed >= U'A' && *typed <= U'Z'))) {
      return ctrlCharacterKey(*typed);
    }
    const char physical = usCharacterOf(key.code);
    return physical != 0 ? ctrlCharacterKey(static_cast<char32_t>(physical)) : std::string{};
  }
  if (modifiers.ctrl && modifiers.alt) return {};
  return typed ? characterKey(*typed) : std::string{};
}

}  // namespace

KeyEvent decodeBrowserKey(const BrowserKey& key) {
  if ((key.code == "Pause" && key.ctrl) || key.key == "Cancel") return breakEvent();
  if (const std::optional<SilentKey> silent = silentKeyOf(key)) return silentKeyDownEvent(*silent);
  return keyDownEvent(keyString(key));
}

}  // namespace rt
