// The Linux console's key codes in medium-raw mode, with the console's keymap, to the PC
// keyboard's key-downs: characters in the shift state of the moment, extended keys with their
// Shift, Ctrl and Alt forms, lone modifiers, repeats, the break, console switches, lock keys.
#include "linux_keyboard.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "support/event_names.h"

namespace rt {
namespace {

// Tables of the console's default keymap: plain, Shift, AltGr, Ctrl, Shift+Ctrl, Alt, Ctrl+Alt.
constexpr int plain = 0, shift = 1, altGr = 2, ctrl = 4, shiftCtrl = 5, alt = 8, ctrlAlt = 12;

struct Entry {
  int key;
  std::vector<std::pair<int, std::uint16_t>> symbols;  // table, symbol as KDGKBENT gives it
};

// Entries of the keymap this machine's console has (KDGKBENT's values, written as the kernel
// gives them), for the keys the cases press, and a few of a layout of a person's own: an é
// through AltGr as a Latin-1 and as a Unicode symbol, a euro sign, which code page 437 lacks.
const std::vector<Entry> usEntries = {
    {1, {{plain, 0x1b}, {shift, 0x1b}, {alt, 0x81b}}},                     // Esc
    {2, {{plain, 0x31}, {shift, 0x21}, {altGr, 0x0e9}, {alt, 0x831}}},     // 1
    {3, {{plain, 0x32}, {shift, 0x40}, {altGr, 0xd0ac}, {ctrl, 0x0}}},     // 2
    {7, {{plain, 0x36}, {shift, 0x5e}, {ctrl, 0x1e}}},                     // 6
    {14, {{plain, 0x7f}, {shift, 0x7f}, {ctrl, 0x8}, {alt, 0x87f}}},       // Backspace
    {15, {{plain, 0x9}, {shift, 0x9}, {alt, 0x809}}},                      // Tab
    {16, {{plain, 0xb71}, {shift, 0xb51}, {ctrl, 0x11}, {alt, 0x871}}},    // Q
    {18, {{plain, 0xb65}, {shift, 0xb45}, {altGr, 0xf0e9}, {ctrl, 0x5}}},  // E
    {21, {{plain, 0xb79}, {shift, 0xb59}, {ctrl, 0x19}, {alt, 0x879}}},    // Y
    {28, {{plain, 0x201}, {shift, 0x201}, {ctrl, 0x201}, {alt, 0x80d}}},   // Enter
    {29, {{plain, 0x702}, {shift, 0x702}, {ctrl, 0x702}, {alt, 0x702}, {ctrlAlt, 0x702}}},
    {30, {{plain, 0xb61}, {shift, 0xb41}, {ctrl, 0x1}, {shiftCtrl, 0x1}, {alt, 0x861}}},  // A
    {27, {{plain, 0x5d}, {shift, 0x7d}}},                                                 // ]
    {40, {{plain, 0x27}, {shift, 0x22}}},                                                 // '
    {42, {{plain, 0x700}, {shift, 0x700}, {ctrl, 0x700}, {alt, 0x700}}},  // left Shift
    {44, {{plain, 0xb7a}, {shift, 0xb5a}, {ctrl, 0x1a}, {alt, 0x87a}}},   // Z
    {46, {{plain, 0xb63}, {shift, 0xb43}, {ctrl, 0x3}, {alt, 0x863}}},    // C
    {54, {{plain, 0x700}, {shift, 0x700}}},                               // right Shift
    {56, {{plain, 0x703}, {shift, 0x703}, {ctrl, 0x703}, {alt, 0x703}, {ctrlAlt, 0x703}}},
    {57, {{plain, 0x20}, {shift, 0x20}, {ctrl, 0x0}, {alt, 0x820}}},  // Space
    {58, {{plain, 0x207}, {shift, 0x207}}},                           // Caps Lock
    {59,
     {{plain, 0x100},
      {shift, 0x10a},
      {altGr, 0x50c},
      {ctrl, 0x100},
      {alt, 0x500},
      {ctrlAlt, 0x500}}},                                                 // F1
    {68, {{plain, 0x109}, {shift, 0x113}, {ctrl, 0x109}, {alt, 0x509}}},  // F10
    {69, {{plain, 0x208}}},                                               // Num Lock
    {70, {{plain, 0x209}}},                                               // Scroll Lock
    {71, {{plain, 0x307}, {ctrl, 0x307}, {alt, 0x907}}},                  // keypad 7
    {80, {{plain, 0x302}, {alt, 0x902}}},                                 // keypad 2
    {81, {{plain, 0x303}, {alt, 0x903}}},                                 // keypad 3
    {76, {{plain, 0x305}}},                                               // keypad 5
    {83, {{plain, 0x310}}},                                               // keypad dot
    {87, {{plain, 0x10a}, {shift, 0x10a}, {alt, 0x50a}}},                 // F11
    {88, {{plain, 0x10b}, {shift, 0x10b}, {ctrl, 0x10b}}},                // F12
    {96, {{plain, 0x30e}, {ctrl, 0x30e}}},                                // keypad Enter
    {97, {{plain, 0x702}, {ctrl, 0x702}}},                                // right Ctrl
    {99, {{plain, 0x1c}, {ctrl, 0x1c}}},                                  // PrtSc
    {100, {{plain, 0x701}, {altGr, 0x701}}},                              // right Alt: AltGr
    {102, {{plain, 0x114}, {ctrl, 0x114}}},                               // Home
    {105, {{plain, 0x601}, {ctrl, 0x601}, {alt, 0x210}}},                 // Left
    {119, {{plain, 0x11d}, {ctrl, 0x11d}}},                               // Pause
};

LinuxKeymap keymapOf(const std::vector<Entry>& entries) {
  LinuxKeymap keymap;
  for (int table : {plain, shift, altGr, ctrl, shiftCtrl, alt, ctrlAlt})
    keymap.set(table, 0, 0x200);
  for (const Entry& entry : entries) {
    for (const auto& [table, symbol] : entry.symbols) keymap.set(table, entry.key, symbol);
  }
  return keymap;
}

// A layout with Y and Z swapped, as on a German keyboard, and a dead acute on the ' key.
std::vector<Entry> swappedEntries() {
  std::vector<Entry> entries = usEntries;
  for (Entry& entry : entries) {
    if (entry.key == 21)
      entry.key = 44;
    else if (entry.key == 44)
      entry.key = 21;
    if (entry.key == 40) entry.symbols = {{plain, 0x401}, {shift, 0x402}};
  }
  return entries;
}

constexpr unsigned noLocks = 0, capsLock = 0x04, numLock = 0x02;

// Key code bytes as medium-raw mode gives them: the code for a press, with bit 7 for a release.
std::string press(int key) { return std::string(1, static_cast<char>(key)); }
std::string release(int key) { return std::string(1, static_cast<char>(key | 0x80)); }
std::string tap(int key) { return press(key) + release(key); }
// A key held down with a modifier: the modifier's press, the key's tap, the modifier's release.
std::string with(int modifier, const std::string& keys) {
  return press(modifier) + keys + release(modifier);
}
constexpr int leftShift = 42, rightShift = 54, leftCtrl = 29, leftAlt = 56, rightAlt = 100;

struct Case {
  const char* name;
  std::string bytes;
  std::vector<std::string> events;  // as eventName names them
  unsigned locks = noLocks;         // the console's lock flags at start
};

std::vector<std::string> decoded(LinuxKeyboard& keyboard, const std::string& bytes) {
  std::vector<KeyEvent> events;
  keyboard.decode(bytes, events);
  return eventNames(events);
}

void check(std::initializer_list<Case> cases, const std::vector<Entry>& entries = usEntries) {
  for (const Case& c : cases) {
    LinuxKeyboard keyboard(keymapOf(entries), c.locks);
    EXPECT_EQ(decoded(keyboard, c.bytes), c.events) << c.name;
  }
}

TEST(LinuxKeyboard, CharacterKeysTypeWhatTheKeymapGivesInTheShiftStateOfTheMoment) {
  check({
      {"a", tap(30), {"a"}},
      {"Shift-A, then a again", with(leftShift, tap(30)) + tap(30), {"Shift", "A", "a"}},
      {"the right Shift", with(rightShift, tap(30)), {"Shift", "A"}},
      {"both Shifts, one let go",
       press(leftShift) + press(rightShift) + release(leftShift) + tap(30) + release(rightShift) +
           tap(30),
       {"Shift", "Shift", "A", "a"}},
      {"Shift-1", with(leftShift, tap(2)), {"Shift", "!"}},
      {"Caps Lock on", tap(30), {"A"}, capsLock},
      {"Caps Lock on, Shift", with(leftShift, tap(30)), {"Shift", "a"}, capsLock},
      {"Caps Lock leaves the digits", tap(2), {"1"}, capsLock},
      {"AltGr with a Latin-1 symbol", with(rightAlt, tap(2)), {"AltGr", "\u00e9"}},
      {"AltGr with a Unicode symbol", with(rightAlt, tap(18)), {"AltGr", "\u00e9"}},
      {"a character code page 437 lacks", with(rightAlt, tap(3)), {"AltGr", "none"}},
      {"space", tap(57), {"Space"}},
      {"Ctrl-C is a key", with(leftCtrl, tap(46)), {"Ctrl", "Ctrl-C"}},
      {"Ctrl-Shift-A",
       press(leftCtrl) + with(leftShift, tap(30)) + release(leftCtrl),
       {"Ctrl", "Shift", "Ctrl-A"}},
      {"Ctrl-2", with(leftCtrl, tap(3)), {"Ctrl", "Ctrl-2"}},
      {"Ctrl-6", with(leftCtrl, tap(7)), {"Ctrl", "Ctrl-^"}},
      {"Ctrl-Space", with(leftCtrl, tap(57)), {"Ctrl", "Space"}},
      {"a key the keymap has nothing for", with(leftCtrl, tap(40)), {"Ctrl", "none"}},
  });
}

TEST(LinuxKeyboard, TheLayoutIsThePersonsOwnExceptAltWithALetter) {
  check(
      {
          {"the Y key types z", tap(21), {"z"}},
          {"the Z key types Y with Shift", with(leftShift, tap(44)), {"Shift", "Y"}},
          {"Ctrl with the Y key", with(leftCtrl, tap(21)), {"Ctrl", "Ctrl-Z"}},
          {"Alt with the Y key: its own scan code", with(leftAlt, tap(21)), {"Alt", "Alt-Y"}},
          {"a dead key types nothing, the next key itself", tap(40) + tap(30), {"none", "a"}},
      },
      swappedEntries());
}

TEST(LinuxKeyboard, ExtendedKeysAreTheKeyboardTablesWhateverTheKeymapSays) {
  check({
      {"F1", tap(59), {"F1"}},
      {"Shift-F1, not F11", with(leftShift, tap(59)), {"Shift", "Shift-F1"}},
      {"Ctrl-F1", with(leftCtrl, tap(59)), {"Ctrl", "Ctrl-F1"}},
      {"F10, F11, F12", tap(68) + tap(87) + tap(88), {"F10", "F11", "F12"}},
      {"Shift-F11", with(leftShift, tap(87)), {"Shift", "Shift-F11"}},
      {"Ctrl-F12", with(leftCtrl, tap(88)), {"Ctrl", "Ctrl-F12"}},
      {"Home", tap(102), {"Home"}},
      {"Left, Ctrl-Left", tap(105) + with(leftCtrl, tap(105)), {"Left", "Ctrl", "Ctrl-Left"}},
      {"Alt-Left is dropped", with(leftAlt, tap(105)), {"Alt", "none"}},
      {"Alt-Q", with(leftAlt, tap(16)), {"Alt", "Alt-Q"}},
      {"Alt-1", with(leftAlt, tap(2)), {"Alt", "Alt-1"}},
      {"Alt-Space", with(leftAlt, tap(57)), {"Alt", "Space"}},
      {"Alt-Esc, Alt-Enter, Alt-Backspace dropped",
       with(leftAlt, tap(1) + tap(28) + tap(14)),
       {"Alt", "none", "none", "none"}},
      {"Backspace, not the keymap's DEL", tap(14), {"Backspace"}},
      {"Ctrl-Backspace", with(leftCtrl, tap(14)), {"Ctrl", "Ctrl-Backspace"}},
      {"Tab, Shift-Tab", tap(15) + with(leftShift, tap(15)), {"Tab", "Shift", "Shift-Tab"}},
      {"Enter, keypad Enter, Ctrl-Enter",
       tap(28) + tap(96) + with(leftCtrl, tap(28)),
       {"Enter", "Enter", "Ctrl", "Ctrl-Enter"}},
      {"Esc", tap(1), {"Esc"}},
      {"PrtSc, Ctrl-PrtSc", tap(99) + with(leftCtrl, tap(99)), {"none", "Ctrl", "Ctrl-PrtSc"}},
      {"keypad 7, Num Lock off", tap(71), {"Home"}},
      {"keypad 7, Num Lock off, Ctrl", with(leftCtrl, tap(71)), {"Ctrl", "Ctrl-Home"}},
      {"keypad 5 and dot, Num Lock off", tap(76) + tap(83), {"none", "Del"}},
      {"keypad 7, 5 and dot, Num Lock on", tap(71) + tap(76) + tap(83), {"7", "5", "."}, numLock},
  });
}

TEST(LinuxKeyboard, LoneModifiersAndRepeatsAreKeyDownsAndReleasesNothing) {
  check({
      {"Shift alone", tap(leftShift), {"Shift"}},
      {"Ctrl, Alt, AltGr alone",
       tap(leftCtrl) + tap(leftAlt) + tap(rightAlt),
       {"Ctrl", "Alt", "AltGr"}},
      {"the lock keys alone",
       tap(58) + tap(69) + tap(70),
       {"Caps Lock", "Num Lock", "Scroll Lock"}},
      {"a key with nothing in the keymap", tap(125), {"none"}},
      {"a held key repeats", press(30) + press(30) + press(30) + release(30), {"a", "a", "a"}},
      {"a held Shift repeats and is let go once",
       press(leftShift) + press(leftShift) + release(leftShift) + tap(30),
       {"Shift", "Shift", "a"}},
      {"releases alone", release(30) + release(leftShift), {}},
  });
}

// As the console does it: the code is the character's in Unicode, given as Alt goes up.
TEST(LinuxKeyboard, AltWithTheKeypadsDigitsTypesTheCharacterOfThatCodeAsAltGoesUp) {
  check({
      {"Alt, keypad 2 3 3: U+00E9",
       with(leftAlt, tap(80) + tap(81) + tap(81)),
       {"Alt", "none", "none", "none", "\u00e9"}},
      {"Alt, keypad 7: a control code", with(leftAlt, tap(71)), {"Alt", "none", "Ctrl-G"}},
      {"Alt, keypad 7 and the A key: no code",
       with(leftAlt, tap(71) + tap(30)),
       {"Alt", "none", "Alt-A"}},
      {"Alt alone types no code", tap(leftAlt) + tap(leftAlt), {"Alt", "Alt"}},
      {"a code past Unicode types nothing, however it goes on",
       with(leftAlt, tap(80) + tap(80) + tap(80) + tap(80) + tap(80) + tap(80) + tap(80) + tap(80)),
       {"Alt", "none", "none", "none", "none", "none", "none", "none", "none"}},
  });
}

TEST(LinuxKeyboard, CtrlPauseIsTheBreakAndPauseAloneTypesNothing) {
  check({
      {"Ctrl+Pause", with(leftCtrl, tap(119)), {"Ctrl", "<break>"}},
      {"Ctrl+Pause with the right Ctrl", with(97, tap(119)), {"Ctrl", "<break>"}},
      {"Pause", tap(119), {"none"}},
      // Key codes above 127 come as three bytes: 0 (with the release bit), then two halves.
      {"the Break key's own code", std::string("\x00\x83\x9b\x80\x83\x9b", 6), {"<break>"}},
  });
}

TEST(LinuxKeyboard, AKeyCodeCutOffBetweenTwoReadsWaitsForItsRest) {
  LinuxKeyboard keyboard(keymapOf(usEntries), noLocks);
  EXPECT_EQ(decoded(keyboard, std::string("\x00\x83", 2)), std::vector<std::string>{});
  EXPECT_EQ(decoded(keyboard, std::string("\x9b").append(tap(30))),
            (std::vector<std::string>{"<break>", "a"}));
}

TEST(LinuxKeyboard, TheLockKeysChangeTheConsolesLockFlags) {
  LinuxKeyboard keyboard(keymapOf(usEntries), numLock);
  EXPECT_EQ(decoded(keyboard, press(58) + press(58) + release(58) + tap(30)),
            (std::vector<std::string>{"Caps Lock", "Caps Lock", "A"}));
  EXPECT_EQ(keyboard.lockFlags(), numLock | capsLock);
  EXPECT_TRUE(keyboard.takeLockChange());
  EXPECT_FALSE(keyboard.takeLockChange());
  EXPECT_EQ(decoded(keyboard, tap(69) + tap(71) + tap(58) + tap(30)),
            (std::vector<std::string>{"Num Lock", "Home", "Caps Lock", "a"}));
  EXPECT_EQ(keyboard.lockFlags(), noLocks);
  // Scroll Lock changes nothing: the console's hold would stop its output.
  keyboard.takeLockChange();
  decoded(keyboard, tap(70));
  EXPECT_FALSE(keyboard.takeLockChange());
}

TEST(LinuxKeyboard, AltAndCtrlAltWithAFunctionKeySwitchConsolesAndTypeNothing) {
  const std::pair<const char*, std::string> switches[] = {
      {"Alt-F1", with(leftAlt, tap(59))},
      {"Ctrl-Alt-F1", press(leftCtrl) + with(leftAlt, tap(59)) + release(leftCtrl)},
  };
  for (const auto& [name, bytes] : switches) {
    LinuxKeyboard keyboard(keymapOf(usEntries), noLocks);
    const std::vector<std::string> events = decoded(keyboard, bytes);
    EXPECT_EQ(events.back(), "Alt") << name;  // the modifiers' own key-downs only
    EXPECT_EQ(keyboard.takeConsoleSwitch(), 1) << name;
    EXPECT_EQ(keyboard.takeConsoleSwitch(), std::nullopt) << name;
  }
  LinuxKeyboard keyboard(keymapOf(usEntries), noLocks);
  decoded(keyboard, with(leftAlt, tap(87)) + with(rightAlt, tap(59)));
  EXPECT_EQ(keyboard.takeConsoleSwitch(), 13);  // the last one asked for: AltGr-F1
  EXPECT_EQ(decoded(keyboard, tap(59)), std::vector<std::string>{"F1"});
}

// The Alt pressed before a switch is let go on the other console: coming back, F1 is F1.
TEST(LinuxKeyboard, KeysHeldBeforeASwitchAreForgotten) {
  LinuxKeyboard keyboard(keymapOf(usEntries), noLocks);
  decoded(keyboard, press(leftAlt) + press(59));
  ASSERT_EQ(keyboard.takeConsoleSwitch(), 1);
  keyboard.forgetHeldKeys();
  EXPECT_EQ(decoded(keyboard, tap(59) + press(30) + release(30)),
            (std::vector<std::string>{"F1", "a"}));
}

TEST(LinuxKeyboard, AnAwaitedCursorPositionReportIsNoKeys) {
  LinuxKeyboard keyboard(keymapOf(usEntries), noLocks);
  keyboard.awaitCursorPosition();
  // Cut in two between reads, and a key right after it.
  EXPECT_EQ(decoded(keyboard, "\x1b[2;"), std::vector<std::string>{});
  EXPECT_EQ(decoded(keyboard, "3R" + tap(30)), std::vector<std::string>{"a"});
  EXPECT_EQ(keyboard.cursorPositionReplied(), (CursorPosition{2, 3}));
  // Awaited no longer: the same bytes are key codes (';' is the key code of F1).
  EXPECT_EQ(decoded(keyboard, "\x1b[2;3R"),
            (std::vector<std::string>{"]", "none", "none", "F1", "none", "none"}));
}

TEST(LinuxKeyboard, BytesThatTurnOutNoReportAreTheKeysTheyAre) {
  LinuxKeyboard keyboard(keymapOf(usEntries), noLocks);
  keyboard.awaitCursorPosition();
  EXPECT_EQ(decoded(keyboard, std::string("\x1b").append(tap(30))),
            (std::vector<std::string>{"]", "a"}));
  EXPECT_EQ(keyboard.cursorPositionReplied(), std::nullopt);
  // The key whose code is ESC (the ] key) alone at the end of a read is not held back.
  EXPECT_EQ(decoded(keyboard, "\x1b"), std::vector<std::string>{"]"});
  EXPECT_EQ(decoded(keyboard, "\x1b[5;9R"), std::vector<std::string>{});
  EXPECT_EQ(keyboard.cursorPositionReplied(), (CursorPosition{5, 9}));
}

}  // namespace
}  // namespace rt
