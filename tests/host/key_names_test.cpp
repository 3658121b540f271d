// Key strings as a person names them: what failing tests and the log print.
#include <gtest/gtest.h>

#include <string>

#include "key_codes.h"

namespace rt {
namespace {

TEST(KeyNames, EveryKindOfKeyStringHasItsName) {
  const struct {
    std::string key;
    const char* name;
  } cases[] = {
      {"a", "a"},
      {"A", "A"},
      {" ", "Space"},
      {keys::enter, "Enter"},
      {keys::backspace, "Backspace"},
      {keys::tab, "Tab"},
      {keys::escape, "Esc"},
      {keys::ctrlC, "Ctrl-C"},
      {std::string(1, keycode::ctrl('A')), "Ctrl-A"},
      {std::string(1, keycode::ctrl(']')), "Ctrl-]"},
      {std::string(1, keycode::ctrlEnter), "Ctrl-Enter"},
      {"\xDB", "\u2588"},
      {keys::f1, "F1"},
      {extendedKey(ScanCode::f10), "F10"},
      {extendedKey(ScanCode::f12), "F12"},
      {extendedKey(scanCodePlus(ScanCode::shiftF1, 4)), "Shift-F5"},
      {extendedKey(scanCodePlus(ScanCode::altF1, 9)), "Alt-F10"},
      {extendedKey(ScanCode::ctrlF12), "Ctrl-F12"},
      {keys::up, "Up"},
      {keys::pageDown, "PgDn"},
      {keys::ctrlLeft, "Ctrl-Left"},
      {keys::ctrlEnd, "Ctrl-End"},
      {keys::shiftTab, "Shift-Tab"},
      {keys::ctrl2, "Ctrl-2"},
      {extendedKey(ScanCode::altQ), "Alt-Q"},
      {extendedKey(scanCodePlus(ScanCode::altA, 8)), "Alt-L"},
      {extendedKey(scanCodePlus(ScanCode::altZ, 6)), "Alt-M"},
      {extendedKey(scanCodePlus(ScanCode::alt1, 9)), "Alt-0"},
      {extendedKey(ScanCode::altEquals), "Alt-="},
      {extendedKey(static_cast<ScanCode>(200)), "Extended-200"},
      {"", "none"},
      {"ab", "bytes 97 98"},
  };
  for (const auto& c : cases) EXPECT_EQ(keyName(c.key), c.name);
}

}  // namespace
}  // namespace rt
