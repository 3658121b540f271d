// The Linux console's keymap as the kernel hands it out (KDGKBENT): for each combination of
// shift keys held (a table) and each key code, a symbol of a type and a value, or a Unicode
// character. The values of the kernel's format are written out here, so that the keyboard's
// decoding is pure code; the console's own file checks them against the system's header.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace rt {

namespace linuxkbd {

// How many tables and key codes a keymap has.
inline constexpr int tableCount = 256;
inline constexpr int keyCount = 256;

// Symbol types: the high byte of a symbol, the value the low byte.
inline constexpr int typeLatin = 0;
inline constexpr int typeFunction = 1;
inline constexpr int typeSpecial = 2;
inline constexpr int typePad = 3;
inline constexpr int typeDead = 4;
inline constexpr int typeConsole = 5;
inline constexpr int typeCursor = 6;
inline constexpr int typeShift = 7;
inline constexpr int typeMeta = 8;
inline constexpr int typeAscii = 9;
inline constexpr int typeLock = 10;
inline constexpr int typeLetter = 11;  // a Latin character that Caps Lock shifts
inline constexpr int typeStickyLock = 12;
inline constexpr int typeDead2 = 13;
// A symbol whose type is this or above is a Unicode character, XORed with unicodeMask.
inline constexpr int typeCount = 15;
inline constexpr std::uint16_t unicodeMask = 0xF000;

// Shift keys: bit numbers in the shift state, which is the number of the table in use.
inline constexpr int shiftBit = 0;
inline constexpr int altGrBit = 1;
inline constexpr int ctrlBit = 2;
inline constexpr int altBit = 3;
inline constexpr int shiftLeftBit = 4;
inline constexpr int shiftRightBit = 5;
inline constexpr int ctrlLeftBit = 6;
inline constexpr int ctrlRightBit = 7;
inline constexpr int shiftBitCount = 8;  // the caps-shift bit above them has no table

// Values of typeSpecial.
inline constexpr int specialHole = 0;  // no symbol
inline constexpr int specialEnter = 1;
inline constexpr int specialBreak = 5;
inline constexpr int specialCapsLock = 7;
inline constexpr int specialNumLock = 8;
inline constexpr int specialScrollLock = 9;  // "hold"
inline constexpr int specialCapsOn = 13;
inline constexpr int specialBareNumLock = 19;
inline constexpr int specialNoSuchMap = 127;  // entry 0 of a table that is not there

// Values of typeFunction above F1 to F20 (0 to 19): the editing keys.
inline constexpr int functionFind = 20;  // Home
inline constexpr int functionInsert = 21;
inline constexpr int functionRemove = 22;  // Del
inline constexpr int functionSelect = 23;  // End
inline constexpr int functionPageUp = 24;
inline constexpr int functionPageDown = 25;

// Values of typePad: 0 to 9 the digits, then these.
inline constexpr int padEnter = 14;
inline constexpr int padComma = 15;
inline constexpr int padDot = 16;
// What each pad value types with Num Lock on.
inline constexpr char padCharacters[] = "0123456789+-*/\r,.?()#";

// Values of typeCursor.
inline constexpr int cursorDown = 0;
inline constexpr int cursorLeft = 1;
inline constexpr int cursorRight = 2;
inline constexpr int cursorUp = 3;

// The console's lock flags (KDGKBLED's low bits).
inline constexpr unsigned ledScrollLock = 0x01;
inline constexpr unsigned ledNumLock = 0x02;
inline constexpr unsigned ledCapsLock = 0x04;

constexpr std::uint16_t symbol(int type, int value) {
  return static_cast<std::uint16_t>((type << 8) | value);
}
constexpr int typeOf(std::uint16_t symbol) { return symbol >> 8; }
constexpr int valueOf(std::uint16_t symbol) { return symbol & 0xFF; }
inline constexpr std::uint16_t hole = symbol(typeSpecial, specialHole);
inline constexpr std::uint16_t noSuchMap = symbol(typeSpecial, specialNoSuchMap);

}  // namespace linuxkbd

// The tables the console has, each with a symbol for every key code.
class LinuxKeymap {
 public:
  LinuxKeymap();

  // Makes the table if it is not there yet (all holes).
  void set(int table, int key, std::uint16_t symbol);
  bool hasTable(int table) const;
  // None when the table is not there; a hole for a key code beyond the tables.
  std::optional<std::uint16_t> at(int table, int key) const;

 private:
  std::vector<std::vector<std::uint16_t>> tables_;
};

}  // namespace rt
