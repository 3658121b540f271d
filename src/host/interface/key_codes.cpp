/*
 * Turns key strings and silent keys into the names a person reads, and builds and takes apart the
 * two-byte strings of extended keys. keyName sorts a string by its shape: an extended key goes by
 * its scan code through the tables of key_codes.h, a single nonzero byte by its character code,
 * and the rest is spelled out in numbers. The lookups hand back nothing when a code is not theirs,
 * so the caller tries the next table. No state is kept between calls.
 */
#include "key_codes.h"

#include <optional>

#include "cp437.h"

namespace rt {

namespace {

// How far the scan code lies into the run of `count` codes from `first`; none outside it.
std::optional<int> placeIn(ScanCode code, ScanCode first, int count) {
  // Subtracted as int, so that a code before the run gives a negative offset instead of wrapping
  // round.
  const int offset = static_cast<int>(code) - static_cast<int>(first);
  if (offset < 0 || offset >= count) return std::nullopt;
  return offset;
}

std::optional<std::string> altRowName(ScanCode code, const AltKeyRow& row) {
  // The offset doubles as the index into the row's letters: scan code 18 less altQ's 16 is 2,
  // hence "Alt-E".
  const std::optional<int> at = placeIn(code, row.first, static_cast<int>(row.keys.size()));
  if (!at) return std::nullopt;
  return std::string("Alt-") + row.keys[static_cast<std::size_t>(*at)];
}

std::optional<std::string> functionKeyName(ScanCode code, const FunctionKeyBlock& block) {
  std::optional<int> number;
  // The two runs don't overlap, so at most one sets the number: 136 in the Shift block is 1 past
  // shiftF11, hence "Shift-F12".
  if (const std::optional<int> at = placeIn(code, block.f1, 10)) number = *at + 1;
  if (const std::optional<int> at = placeIn(code, block.f11, 2)) number = *at + 11;
  if (!number) return std::nullopt;
  return std::string(block.prefix) + "F" + std::to_string(*number);
}

// The extended key's name; none for a scan code that is no key of the keyboard.
std::optional<std::string> knownExtendedName(ScanCode code) {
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
      {ScanCode::ctrlPageUp, "Ctrl-PgUp"},
  };
  // No scan code is in two of the tables, so the order of the searches does not affect the name.
  for (const Named& entry : named) {
    if (entry.code == code) return std::string(entry.name);
  }
  for (const AltKeyRow& row : altLetterRows) {
    if (auto name = altRowName(code, row)) return name;
  }
  if (auto name = altRowName(code, altDigitRow)) return name;
  for (const FunctionKeyBlock& block :
       {plainFunctionKeys, shiftFunctionKeys, ctrlFunctionKeys, altFunctionKeys}) {
    if (auto name = functionKeyName(code, block)) return name;
  }
  return std::nullopt;
}

std::string extendedName(ScanCode code) {
  if (auto name = knownExtendedName(code)) return *name;
  return "Extended-" + std::to_string(static_cast<int>(code));
}

std::string characterName(unsigned char code) {
  // These go first because most of them also lie in the Ctrl-letter range below: 13 would
  // otherwise read "Ctrl-M".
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

// The braces make a string of two characters; built from a C string, it would end at the leading
// zero.
std::string extendedKey(ScanCode scan) { return std::string{'\0', static_cast<char>(scan)}; }

bool isExtendedKey(std::string_view key) { return key.size() == 2 && key[0] == '\0'; }

bool isKnownScanCode(ScanCode scan) { return knownExtendedName(scan).has_value(); }

ScanCode scanCodeOf(std::string_view key) {
  // Reads the second byte unchecked, so call isExtendedKey first. The unsigned step keeps codes
  // above 127, such as F12's 134, from turning negative.
  return static_cast<ScanCode>(static_cast<unsigned char>(key[1]));
}

std::string keyName(std::string_view key) {
  if (key.empty()) return "none";
  if (isExtendedKey(key)) return extendedName(scanCodeOf(key));
  // A lone code 0 is kept out and comes out as "bytes 0".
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
