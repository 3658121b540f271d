#include "key_codes.h"

#include <optional>

#include "cp437.h"

namespace rt {

namespace {

std::optional<std::string> rangeName(int scan, int first, int count, std::string_view prefix,
                                     std::string_view names) {
  if (scan < first || scan >= first + count) return std::nullopt;
  return std::string(prefix) + names[static_cast<std::size_t>(scan - first)];
}

std::optional<std::string> numberedName(int scan, int first, int count, std::string_view prefix,
                                        int firstNumber) {
  if (scan < first || scan >= first + count) return std::nullopt;
  return std::string(prefix) + std::to_string(firstNumber + scan - first);
}

// The extended key's name; none for a scan code that is no key of the keyboard.
std::optional<std::string> knownExtendedName(ScanCode code) {
  const int scan = static_cast<int>(code);
  struct Named {
    ScanCode code;
    std::string_view name;
  };
  static constexpr Named named[] = {
      {ScanCode::ctrl2, "Ctrl-2"},
      {ScanCode::shiftTab, "Shift-Tab"},
      {ScanCode::home, "Home"},
      {ScanCode::up, "Up"},
      {ScanCode::pageUp, "PgUp"},
      {ScanCode::left, "Left"},
      {ScanCode::right, "Right"},
      {ScanCode::end, "End"},
      {ScanCode::down, "Down"},
      {ScanCode::pageDown, "PgDn"},
      {ScanCode::insert, "Ins"},
      {ScanCode::del, "Del"},
      {ScanCode::ctrlPrintScreen, "Ctrl-PrtSc"},
      {ScanCode::ctrlLeft, "Ctrl-Left"},
      {ScanCode::ctrlRight, "Ctrl-Right"},
      {ScanCode::ctrlEnd, "Ctrl-End"},
      {ScanCode::ctrlPageDown, "Ctrl-PgDn"},
      {ScanCode::ctrlHome, "Ctrl-Home"},
      {ScanCode::altMinus, "Alt--"},
      {ScanCode::altEquals, "Alt-="},
      {ScanCode::ctrlPageUp, "Ctrl-PgUp"},
      {ScanCode::f11, "F11"},
      {ScanCode::f12, "F12"},
      {ScanCode::shiftF11, "Shift-F11"},
      {ScanCode::shiftF12, "Shift-F12"},
      {ScanCode::ctrlF11, "Ctrl-F11"},
      {ScanCode::ctrlF12, "Ctrl-F12"},
      {ScanCode::altF11, "Alt-F11"},
      {ScanCode::altF12, "Alt-F12"},
  };
  for (const Named& entry : named) {
    if (entry.code == code) return std::string(entry.name);
  }
  if (auto name = rangeName(scan, 16, 10, "Alt-", "QWERTYUIOP")) return *name;
  if (auto name = rangeName(scan, 30, 9, "Alt-", "ASDFGHJKL")) return *name;
  if (auto name = rangeName(scan, 44, 7, "Alt-", "ZXCVBNM")) return *name;
  if (auto name = rangeName(scan, 120, 10, "Alt-", "1234567890")) return *name;
  if (auto name = numberedName(scan, 59, 10, "F", 1)) return *name;
  if (auto name = numberedName(scan, 84, 10, "Shift-F", 1)) return *name;
  if (auto name = numberedName(scan, 94, 10, "Ctrl-F", 1)) return *name;
  return numberedName(scan, 104, 10, "Alt-F", 1);
}

std::string extendedName(ScanCode code) {
  if (auto name = knownExtendedName(code)) return *name;
  return "Extended-" + std::to_string(static_cast<int>(code));
}

std::string characterName(unsigned char code) {
  switch (code) {
    case keycode::backspace:
      return "Backspace";
    case keycode::tab:
      return "Tab";
    case keycode::ctrlEnter:
      return "Ctrl-Enter";
    case keycode::enter:
      return "Enter";
    case keycode::escape:
      return "Esc";
    case keycode::ctrlBackspace:
      return "Ctrl-Backspace";
    case ' ':
      return "Space";
    default:
      break;
  }
  if (code >= 1 && code <= 26) return std::string("Ctrl-") + static_cast<char>('A' + code - 1);
  if (code >= 28 && code <= 31) return std::string("Ctrl-") + "\\]^_"[code - 28];
  std::string glyph;
  appendUtf8(glyph, cp437ToUnicode(code));
  return glyph;
}

}  // namespace

std::string extendedKey(ScanCode scan) { return std::string{'\0', static_cast<char>(scan)}; }

bool isExtendedKey(std::string_view key) { return key.size() == 2 && key[0] == '\0'; }

bool isKnownScanCode(ScanCode scan) { return knownExtendedName(scan).has_value(); }

ScanCode scanCodeOf(std::string_view key) {
  return static_cast<ScanCode>(static_cast<unsigned char>(key[1]));
}

std::string keyName(std::string_view key) {
  if (key.empty()) return "none";
  if (isExtendedKey(key)) return extendedName(scanCodeOf(key));
  if (key.size() == 1 && key[0] != '\0') return characterName(static_cast<unsigned char>(key[0]));
  std::string bytes = "bytes";
  for (unsigned char byte : key) {
    bytes += ' ';
    bytes += std::to_string(byte);
  }
  return bytes;
}

std::string_view silentKeyName(SilentKey key) {
  switch (key) {
    case SilentKey::shift:
      return "Shift";
    case SilentKey::ctrl:
      return "Ctrl";
    case SilentKey::alt:
      return "Alt";
    case SilentKey::altGr:
      return "AltGr";
    case SilentKey::super:
      return "Super";
    case SilentKey::hyperKey:
      return "Hyper";
    case SilentKey::meta:
      return "Meta";
    case SilentKey::capsLock:
      return "Caps Lock";
    case SilentKey::numLock:
      return "Num Lock";
    case SilentKey::scrollLock:
      return "Scroll Lock";
    case SilentKey::none:
      break;
  }
  return "none";
}

}  // namespace rt
