// Key strings as a person names them: what failing tests and the log print.
#include <gtest/gtest.h>

#include <string>

#include "key_codes.h"

namespace rt {
namespace {

// An extended key by its scan code, written as a number: a wrong code in the program's own table
// of scan codes must fail here instead of agreeing with itself.
std::string scan(int code) { return std::string{'\0', static_cast<char>(code)}; }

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
      {scan(59), "F1"},
      {scan(68), "F10"},
      {scan(134), "F12"},
      {scan(88), "Shift-F5"},
      {scan(113), "Alt-F10"},
      {scan(138), "Ctrl-F12"},
      {scan(72), "Up"},
      {scan(81), "PgDn"},
      {scan(115), "Ctrl-Left"},
      {scan(117), "Ctrl-End"},
      {scan(15), "Shift-Tab"},
      {scan(3), "Ctrl-2"},
      {scan(16), "Alt-Q"},
      {scan(38), "Alt-L"},
      {scan(50), "Alt-M"},
      {scan(129), "Alt-0"},
      {scan(130), "Alt--"},
      {scan(131), "Alt-="},
      {scan(133), "F11"},
      {scan(135), "Shift-F11"},
      {scan(94), "Ctrl-F1"},
      {scan(139), "Alt-F11"},
      {scan(25), "Alt-P"},
      {scan(30), "Alt-A"},
      {scan(44), "Alt-Z"},
      {scan(120), "Alt-1"},
      // Beside the runs: no key.
      {scan(26), "Extended-26"},
      {scan(39), "Extended-39"},
      {scan(51), "Extended-51"},
      {scan(69), "Extended-69"},
      {scan(141), "Extended-141"},
      {scan(200), "Extended-200"},
      {"", "none"},
      {"ab", "bytes 97 98"},
  };
  for (const auto& c : cases) EXPECT_EQ(keyName(c.key), c.name);
}

}  // namespace
}  // namespace rt
