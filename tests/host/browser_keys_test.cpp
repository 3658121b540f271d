// The browser's key events to the PC keyboard's key-downs: every key of a PC 102-key keyboard
// (a US layout's `key` values), plain and with Shift, Ctrl and Alt.
#include "browser_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/event_names.h"

namespace rt {
namespace {

// Expectations written apart from the program's own tables: an extended key by its scan code as
// a number, a character key by its character code.
std::string x(int scan) { return std::string{'\0', static_cast<char>(scan)}; }
// Takes codes above 127 as well, for the code page's accented letters: c(0x82) is the one byte
// expected for e acute.
std::string c(int code) { return std::string(1, static_cast<char>(code)); }
const std::string dropped;  // a key-down that types nothing

// A modifier or lock key alone, by the name its key-down has.
struct Silent {
  // Compared directly with what eventName returns, since such a key has no key string to look up.
  const char* name;
};

// Puts the expected bytes into the same readable form as the decoded event, so a failure prints
// key names and not a zero byte with a scan code.
std::string nameOf(const std::string& keys) { return keyName(keys); }

// One row of a key table: what the browser reports for the key, then the key strings expected for
// it alone and with each modifier.
struct Key {
  const char* code;
  const char* key;         // unshifted, as the US layout gives it
  const char* shiftedKey;  // with Shift
  // An extended key is a zero byte and its scan code, a character key is one byte, and the empty
  // string stands for nothing typed.
  std::string plain, shift, ctrl, alt;
};

// The whole path under test in one step: the browser's report is decoded to an event, and the
// event is turned into its name.
std::string decoded(const BrowserKey& key) { return eventName(decodeBrowserKey(key)); }

// Each row is decoded four times. The flags after the two names are Shift, Ctrl and Alt in that
// order, so a flag in the wrong place would test another modifier.
void checkKeys(const std::vector<Key>& keys) {
  for (const Key& k : keys) {
    const std::string plain = decoded({k.code, k.key});
    const std::string shift = decoded({k.code, k.shiftedKey, true});
    // Only Shift changes the reported `key`. The Ctrl and Alt decodes below use the unshifted
    // value, so KeyQ is sent as q with Ctrl and must give 17.
    const std::string ctrl = decoded({k.code, k.key, false, true});
    const std::string alt = decoded({k.code, k.key, false, false, true});
    EXPECT_EQ(plain, nameOf(k.plain)) << k.code;
    EXPECT_EQ(shift, nameOf(k.shift)) << "Shift " << k.code;
    EXPECT_EQ(ctrl, nameOf(k.ctrl)) << "Ctrl " << k.code;
    EXPECT_EQ(alt, nameOf(k.alt)) << "Alt " << k.code;
  }
}

// With Ctrl a letter gives its place in the alphabet, so Q, the 17th, gives 17. This makes some
// keys equal: Ctrl-I is Tab (9), Ctrl-M is Enter (13) and Ctrl-[ is Esc (27). With Alt a letter or
// digit gives an extended key by its place on the keyboard: Q to P are 16 to 25, and 1 to 0 are
// 120 to 129.
TEST(BrowserKeys, TheMainBlockTypesItsCharactersAndTheirCtrlAndAltCodes) {
  // Backslash and IntlBackslash type the same characters but differ with Ctrl: the first gives 28,
  // the second nothing. The decoder must therefore look at `code` as well as `key`. Ctrl-2 is the
  // one digit that gives an extended key with Ctrl, and the space bar stays a blank with every
  // modifier.
  checkKeys({
      {"Escape", "Escape", "Escape", c(27), c(27), c(27), dropped},
      {"Backquote", "`", "~", "`", "~", dropped, dropped},
      {"Digit1", "1", "!", "1", "!", dropped, x(120)},
      {"Digit2", "2", "@", "2", "@", x(3), x(121)},
      {"Digit3", "3", "#", "3", "#", dropped, x(122)},
      {"Digit4", "4", "$", "4", "$", dropped, x(123)},
      {"Digit5", "5", "%", "5", "%", dropped, x(124)},
      {"Digit6", "6", "^", "6", "^", c(30), x(125)},
      {"Digit7", "7", "&", "7", "&", dropped, x(126)},
      {"Digit8", "8", "*", "8", "*", dropped, x(127)},
      {"Digit9", "9", "(", "9", "(", dropped, x(128)},
      {"Digit0", "0", ")", "0", ")", dropped, x(129)},
      {"Minus", "-", "_", "-", "_", c(31), x(130)},
      {"Equal", "=", "+", "=", "+", dropped, x(131)},
      {"Backspace", "Backspace", "Backspace", c(8), c(8), c(127), dropped},
      {"Tab", "Tab", "Tab", c(9), x(15), dropped, dropped},
      {"KeyQ", "q", "Q", "q", "Q", c(17), x(16)},
      {"KeyW", "w", "W", "w", "W", c(23), x(17)},
      {"KeyE", "e", "E", "e", "E", c(5), x(18)},
      {"KeyR", "r", "R", "r", "R", c(18), x(19)},
      {"KeyT", "t", "T", "t", "T", c(20), x(20)},
      {"KeyY", "y", "Y", "y", "Y", c(25), x(21)},
      {"KeyU", "u", "U", "u", "U", c(21), x(22)},
      {"KeyI", "i", "I", "i", "I", c(9), x(23)},
      {"KeyO", "o", "O", "o", "O", c(15), x(24)},
      {"KeyP", "p", "P", "p", "P", c(16), x(25)},
      {"BracketLeft", "[", "{", "[", "{", c(27), dropped},
      {"BracketRight", "]", "}", "]", "}", c(29), dropped},
      {"Enter", "Enter", "Enter", c(13), c(13), c(10), dropped},
      {"KeyA", "a", "A", "a", "A", c(1), x(30)},
      {"KeyS", "s", "S", "s", "S", c(19), x(31)},
      {"KeyD", "d", "D", "d", "D", c(4), x(32)},
      {"KeyF", "f", "F", "f", "F", c(6), x(33)},
      {"KeyG", "g", "G", "g", "G", c(7), x(34)},
      {"KeyH", "h", "H", "h", "H", c(8), x(35)},
      {"KeyJ", "j", "J", "j", "J", c(10), x(36)},
      {"KeyK", "k", "K", "k", "K", c(11), x(37)},
      {"KeyL", "l", "L", "l", "L", c(12), x(38)},
      {"Semicolon", ";", ":", ";", ":", dropped, dropped},
      {"Quote", "'", "\"", "'", "\"", dropped, dropped},
      {"Backslash", "\\", "|", "\\", "|", c(28), dropped},
      {"IntlBackslash", "\\", "|", "\\", "|", dropped, dropped},
      {"KeyZ", "z", "Z", "z", "Z", c(26), x(44)},
      {"KeyX", "x", "X", "x", "X", c(24), x(45)},
      {"KeyC", "c", "C", "c", "C", c(3), x(46)},
      {"KeyV", "v", "V", "v", "V", c(22), x(47)},
      {"KeyB", "b", "B", "b", "B", c(2), x(48)},
      {"KeyN", "n", "N", "n", "N", c(14), x(49)},
      {"KeyM", "m", "M", "m", "M", c(13), x(50)},
      {"Comma", ",", "<", ",", "<", dropped, dropped},
      {"Period", ".", ">", ".", ">", dropped, dropped},
      {"Slash", "/", "?", "/", "?", dropped, dropped},
      {"Space", " ", " ", " ", " ", " ", " "},
      {"ContextMenu", "ContextMenu", "ContextMenu", dropped, dropped, dropped, dropped},
  });
}

// Each modifier has its own range of scan codes, so the same function key gives four different key
// strings.
TEST(BrowserKeys, FunctionKeysGiveTheirScanCodesWithEachModifier) {
  std::vector<Key> keys;
  static const char* const names[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                      "F7", "F8", "F9", "F10", "F11", "F12"};
  // F1 to F10 run in step within each range. F3 has i = 2 and gives 61 plain, 86 with Shift, 96
  // with Ctrl and 106 with Alt.
  for (int i = 0; i < 10; ++i) {
    keys.push_back({names[i], names[i], names[i], x(59 + i), x(84 + i), x(94 + i), x(104 + i)});
  }
  // F11 and F12 can't continue the ranges above: 84 + 10 would be 94, which is already Ctrl-F1.
  // They take pairs from 133 on instead, in the order plain, Shift, Ctrl, Alt.
  keys.push_back({"F11", "F11", "F11", x(133), x(135), x(137), x(139)});
  keys.push_back({"F12", "F12", "F12", x(134), x(136), x(138), x(140)});
  checkKeys(keys);
}

// Without Num Lock the browser reports Numpad7 with the key value Home, and the result must equal
// that of the grey Home key.
TEST(BrowserKeys, TheGreyKeysAndTheKeypadWithoutNumLockAreTheCursorKeys) {
  // Shift changes nothing for the cursor keys, and Alt drops them all. Ctrl gives a code for Home,
  // End, PageUp, PageDown, Left and Right, but drops Up, Down, Insert and Delete. PrintScreen is
  // the reverse: it types something only with Ctrl.
  checkKeys({
      {"Insert", "Insert", "Insert", x(82), x(82), dropped, dropped},
      {"Delete", "Delete", "Delete", x(83), x(83), dropped, dropped},
      {"Home", "Home", "Home", x(71), x(71), x(119), dropped},
      {"End", "End", "End", x(79), x(79), x(117), dropped},
      {"PageUp", "PageUp", "PageUp", x(73), x(73), x(132), dropped},
      {"PageDown", "PageDown", "PageDown", x(81), x(81), x(118), dropped},
      {"ArrowUp", "ArrowUp", "ArrowUp", x(72), x(72), dropped, dropped},
      {"ArrowDown", "ArrowDown", "ArrowDown", x(80), x(80), dropped, dropped},
      {"ArrowLeft", "ArrowLeft", "ArrowLeft", x(75), x(75), x(115), dropped},
      {"ArrowRight", "ArrowRight", "ArrowRight", x(77), x(77), x(116), dropped},
      {"Numpad7", "Home", "Home", x(71), x(71), x(119), dropped},
      {"Numpad8", "ArrowUp", "ArrowUp", x(72), x(72), dropped, dropped},
      {"Numpad9", "PageUp", "PageUp", x(73), x(73), x(132), dropped},
      {"Numpad4", "ArrowLeft", "ArrowLeft", x(75), x(75), x(115), dropped},
      {"Numpad5", "Clear", "Clear", dropped, dropped, dropped, dropped},
      {"Numpad6", "ArrowRight", "ArrowRight", x(77), x(77), x(116), dropped},
      {"Numpad1", "End", "End", x(79), x(79), x(117), dropped},
      {"Numpad2", "ArrowDown", "ArrowDown", x(80), x(80), dropped, dropped},
      {"Numpad3", "PageDown", "PageDown", x(81), x(81), x(118), dropped},
      {"Numpad0", "Insert", "Insert", x(82), x(82), dropped, dropped},
      {"NumpadDecimal", "Delete", "Delete", x(83), x(83), dropped, dropped},
      {"PrintScreen", "PrintScreen", "PrintScreen", dropped, dropped, x(114), dropped},
  });
}

// The same `code` as in the test above now comes with a character in `key`, and that decides:
// Numpad7 gives "7" here and 71 as an extended key there.
TEST(BrowserKeys, TheKeypadWithNumLockTypesItsCharacters) {
  // Alt with a keypad digit is dropped, although Alt with the same digit in the main block gives a
  // scan code. The keypad's Enter acts like the main one, with 10 for Ctrl.
  checkKeys({
      {"Numpad7", "7", "7", "7", "7", dropped, dropped},
      {"Numpad0", "0", "0", "0", "0", dropped, dropped},
      {"NumpadDecimal", ".", ".", ".", ".", dropped, dropped},
      {"NumpadDivide", "/", "/", "/", "/", dropped, dropped},
      {"NumpadMultiply", "*", "*", "*", "*", dropped, dropped},
      {"NumpadSubtract", "-", "-", "-", "-", dropped, dropped},
      {"NumpadAdd", "+", "+", "+", "+", dropped, dropped},
      {"NumpadEnter", "Enter", "Enter", c(13), c(13), c(10), dropped},
  });
}

// The left and right key of a pair share one name. Only the right Alt key can have two, as its
// `key` says whether the layout uses it as Alt or as AltGr.
TEST(BrowserKeys, ModifierAndLockKeysAloneAreKeyDownsThatTypeNothing) {
  const Silent shift{"Shift"}, ctrl{"Ctrl"}, alt{"Alt"}, super{"Super"};
  const Silent caps{"Caps Lock"}, num{"Num Lock"}, scroll{"Scroll Lock"};
  struct Case {
    const char* code;
    const char* key;
    Silent silent;
  };
  const Case cases[] = {
      {"ShiftLeft", "Shift", shift},
      {"ShiftRight", "Shift", shift},
      {"ControlLeft", "Control", ctrl},
      {"ControlRight", "Control", ctrl},
      {"AltLeft", "Alt", alt},
      {"AltRight", "Alt", alt},
      {"AltRight", "AltGraph", {"AltGr"}},
      {"MetaLeft", "Meta", super},
      {"MetaRight", "Meta", super},
      {"CapsLock", "CapsLock", caps},
      {"NumLock", "NumLock", num},
      {"ScrollLock", "ScrollLock", scroll},
  };
  for (const Case& k : cases) {
    // Held together with other modifiers, each is still its own key-down.
    for (const bool held : {false, true}) {
      // The three flags are set together, so a Shift key is also tested with its own flag on,
      // which is how a browser reports its key-down.
      const BrowserKey key{k.code, k.key, held, held, held};
      EXPECT_EQ(decoded(key), k.silent.name) << k.code << " " << k.key << " " << held;
    }
  }
}

// The break needs Ctrl: Pause alone is a key-down that types nothing. Ctrl-C must not become a
// break, as the program is to receive it as character 3.
TEST(BrowserKeys, CtrlPauseIsTheBreakAndCtrlCAKey) {
  EXPECT_EQ(decoded({"Pause", "Pause", false, true}), "<break>");
  // The same press may be reported with the key value Cancel, so both spellings have to lead to
  // one result.
  EXPECT_EQ(decoded({"Pause", "Cancel", false, true}), "<break>");
  EXPECT_EQ(decoded({"Pause", "Pause"}), "none");
  EXPECT_EQ(decoded({"KeyC", "c", false, true}), keyName(c(3)));
}

// On a German layout the key at KeyY reports z. Typed alone or with Ctrl it counts as z, so Ctrl
// gives 26, but Alt goes by the place and gives 21, the code of Y in the US table.
TEST(BrowserKeys, TheLayoutDecidesWhatATypedKeyIsAndThePlaceWhatAltGives) {
  struct Case {
    const char* name;
    // The flag after Shift, Ctrl and Alt marks AltGr. It comes with Ctrl and Alt set too, and must
    // win over them, or AltGr-Q would lose its @.
    BrowserKey key;
    std::string keys;
  };
  // Characters beyond ASCII arrive as UTF-8 and leave as one byte of code page 437: C3 A9 becomes
  // 0x82. The euro sign has no byte there, and Dead and Process are names of key values, not
  // characters, so these type nothing.
  const Case cases[] = {
      // A German layout: Z and Y change places, and AltGr makes the third level.
      {"German Z key", {"KeyY", "z"}, "z"},
      {"German Ctrl-Z", {"KeyY", "z", false, true}, c(26)},
      {"German Alt on the Z key gives the place's scan code",
       {"KeyY", "z", false, false, true},
       x(21)},
      {"AltGr-Q types @", {"KeyQ", "@", false, true, true, true}, "@"},
      {"e acute", {"Digit2", "\xC3\xA9"}, c(0x82)},
      {"u umlaut", {"BracketLeft", "\xC3\xBC"}, c(0x81)},
      {"pound sign", {"Backquote", "\xC2\xA3"}, c(0x9C)},
      {"euro sign, not in the code page",
       {"KeyE", "\xE2\x82\xAC", false, true, true, true},
       dropped},
      {"a dead key types nothing", {"BracketLeft", "Dead"}, dropped},
      {"an input method's key types nothing", {"KeyA", "Process"}, dropped},
  };
  for (const Case& k : cases) EXPECT_EQ(decoded(k.key), keyName(k.keys)) << k.name;
}

}  // namespace
}  // namespace rt
