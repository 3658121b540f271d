// The PC keyboard's key strings, each named once. A character key is its one character code; an
// extended key is code 0 followed by the key's scan code. The decoders, the line editor, the
// fuzz targets and the tests all take their keys from here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

// Scan codes of the extended keys the keyboard reports (the second character of their string).
enum class ScanCode : std::uint8_t {
  ctrl2 = 3,
  shiftTab = 15,
  altQ = 16,  // Alt with the top letter row Q to P: 16 to 25
  altA = 30,  // the middle row A to L: 30 to 38
  altZ = 44,  // the bottom row Z to M: 44 to 50
  f1 = 59,    // F1 to F10: 59 to 68
  f10 = 68,
  home = 71,
  up = 72,
  pageUp = 73,
  left = 75,
  right = 77,
  end = 79,
  down = 80,
  pageDown = 81,
  insert = 82,
  del = 83,
  shiftF1 = 84,  // Shift-F1 to Shift-F10: 84 to 93
  ctrlF1 = 94,   // Ctrl-F1 to Ctrl-F10: 94 to 103
  altF1 = 104,   // Alt-F1 to Alt-F10: 104 to 113
  ctrlPrintScreen = 114,
  ctrlLeft = 115,
  ctrlRight = 116,
  ctrlEnd = 117,
  ctrlPageDown = 118,
  ctrlHome = 119,
  alt1 = 120,  // Alt-1 to Alt-0, Alt-minus, Alt-equals: 120 to 131
  altMinus = 130,
  altEquals = 131,
  ctrlPageUp = 132,
  f11 = 133,
  f12 = 134,
  shiftF11 = 135,
  shiftF12 = 136,
  ctrlF11 = 137,
  ctrlF12 = 138,
  altF11 = 139,
  altF12 = 140,
};

constexpr ScanCode scanCodePlus(ScanCode first, int offset) {
  return static_cast<ScanCode>(static_cast<int>(first) + offset);
}

// Alt with a key of one of the main block's rows: scan codes that follow one another in the
// order of the keys on the row.
struct AltKeyRow {
  ScanCode first;
  std::string_view keys;  // as the keys are named: "Alt-Q", "Alt--"
};
inline constexpr AltKeyRow altLetterRows[] = {
    {ScanCode::altQ, "QWERTYUIOP"},
    {ScanCode::altA, "ASDFGHJKL"},
    {ScanCode::altZ, "ZXCVBNM"},
};
inline constexpr AltKeyRow altDigitRow = {ScanCode::alt1, "1234567890-="};

// F1 to F10 and F11, F12, plain or with one modifier: two runs of scan codes each.
struct FunctionKeyBlock {
  std::string_view prefix;  // of the keys' names: "Shift-" for "Shift-F5"
  ScanCode f1;
  ScanCode f11;
};
inline constexpr FunctionKeyBlock plainFunctionKeys = {"", ScanCode::f1, ScanCode::f11};
inline constexpr FunctionKeyBlock shiftFunctionKeys = {"Shift-", ScanCode::shiftF1,
                                                       ScanCode::shiftF11};
inline constexpr FunctionKeyBlock ctrlFunctionKeys = {"Ctrl-", ScanCode::ctrlF1, ScanCode::ctrlF11};
inline constexpr FunctionKeyBlock altFunctionKeys = {"Alt-", ScanCode::altF1, ScanCode::altF11};

// Character codes with a meaning of their own on the PC keyboard.
namespace keycode {
// Ctrl with a letter or one of @ [ \ ] ^ _: codes 0 to 31.
constexpr char ctrl(char key) { return static_cast<char>(key - '@'); }
inline constexpr char ctrlC = 3;
inline constexpr char backspace = 8;   // also Ctrl-H
inline constexpr char tab = 9;         // also Ctrl-I
inline constexpr char ctrlEnter = 10;  // Ctrl-J
inline constexpr char enter = 13;      // also Ctrl-M
inline constexpr char escape = 27;     // also Ctrl-[
inline constexpr char ctrlBackspace = 127;
}  // namespace keycode

std::string extendedKey(ScanCode scan);
// Code 0 and the scan code of the key string, if it is an extended key.
bool isExtendedKey(std::string_view key);
ScanCode scanCodeOf(std::string_view key);  // for an extended key only
// Whether the scan code is one of the keyboard's extended keys, each of which keyName names.
bool isKnownScanCode(ScanCode scan);

// The key strings most often named.
namespace keys {
inline const std::string enter(1, keycode::enter);
inline const std::string escape(1, keycode::escape);
inline const std::string backspace(1, keycode::backspace);
inline const std::string tab(1, keycode::tab);
inline const std::string ctrlC(1, keycode::ctrlC);
inline const std::string up = extendedKey(ScanCode::up);
inline const std::string down = extendedKey(ScanCode::down);
inline const std::string left = extendedKey(ScanCode::left);
inline const std::string right = extendedKey(ScanCode::right);
inline const std::string home = extendedKey(ScanCode::home);
inline const std::string end = extendedKey(ScanCode::end);
inline const std::string pageUp = extendedKey(ScanCode::pageUp);
inline const std::string pageDown = extendedKey(ScanCode::pageDown);
inline const std::string insert = extendedKey(ScanCode::insert);
inline const std::string del = extendedKey(ScanCode::del);
inline const std::string ctrlLeft = extendedKey(ScanCode::ctrlLeft);
inline const std::string ctrlRight = extendedKey(ScanCode::ctrlRight);
inline const std::string ctrlEnd = extendedKey(ScanCode::ctrlEnd);
inline const std::string ctrlHome = extendedKey(ScanCode::ctrlHome);
inline const std::string shiftTab = extendedKey(ScanCode::shiftTab);
inline const std::string ctrl2 = extendedKey(ScanCode::ctrl2);
inline const std::string f1 = extendedKey(ScanCode::f1);
}  // namespace keys

// The keys whose key-down types nothing that a host can still tell apart: the modifier and lock
// keys pressed alone.
enum class SilentKey : std::uint8_t {
  none,  // typed something, or the host cannot tell which key it was
  shift,
  ctrl,
  alt,
  altGr,
  super,
  hyperKey,  // not `hyper`, which a Windows header defines as a macro
  meta,
  capsLock,
  numLock,
  scrollLock,
};

// "Shift", "Ctrl", "Caps Lock"; "none" for SilentKey::none.
std::string_view silentKeyName(SilentKey key);

// The key a key string stands for, as a person names it: "a", "Space", "Enter", "Ctrl-A",
// "F1", "Shift-F1", "Ctrl-Left", "Alt-Q". An empty string (a key-down that types nothing)
// is "none"; a string that is no key of the keyboard is shown byte by byte.
std::string keyName(std::string_view key);

}  // namespace rt
