// The keys of common terminals, as their terminfo entries list them and as the terminals send them
// in the keypad's normal mode (terminal_keys.tsv, made by terminal_keys.sh): every function,
// cursor and editing key must give the PC key string of the keyboard table, or a key-down that
// types nothing where the PC has no such key.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/decoded_keys.h"

namespace rt {
namespace {

struct TerminalKey {
  std::string terminal;
  std::string capability;
  std::string notation;  // the bytes as terminfo writes them
  std::string key;       // what the terminal calls the key
  std::string pcKey;     // the name of the key string it gives
  // "application": the bytes once the entry's smkx has been sent; "any": an entry without smkx;
  // "normal": measured with the keypad in its normal mode, where they differ from the entry's.
  std::string keypadMode;
  std::string note;
};

std::vector<TerminalKey> readTable(const std::string& path) {
  std::ifstream file(path);
  std::vector<TerminalKey> rows;
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    TerminalKey row;
    std::getline(fields, row.terminal, '\t');
    std::getline(fields, row.capability, '\t');
    std::getline(fields, row.notation, '\t');
    std::getline(fields, row.key, '\t');
    std::getline(fields, row.pcKey, '\t');
    std::getline(fields, row.keypadMode, '\t');
    std::getline(fields, row.note, '\t');
    rows.push_back(row);
  }
  return rows;
}

// terminfo's string notation: \E for ESC, ^X for a control character, backslash escapes.
std::string fromTerminfo(std::string_view notation) {
  std::string bytes;
  for (std::size_t i = 0; i < notation.size(); ++i) {
    const char c = notation[i];
    if (c == '^' && i + 1 < notation.size()) {
      const char next = notation[++i];
      bytes += next == '?' ? '\x7f' : static_cast<char>(next & 0x1f);
    } else if (c == '\\' && i + 1 < notation.size()) {
      const char next = notation[++i];
      switch (next) {
        case 'E':
        case 'e':
          bytes += '\x1b';
          break;
        case 'n':
          bytes += '\n';
          break;
        case 'r':
          bytes += '\r';
          break;
        case 't':
          bytes += '\t';
          break;
        case 'b':
          bytes += '\b';
          break;
        case 's':
          bytes += ' ';
          break;
        default:
          if (next >= '0' && next <= '7') {  // three octal digits
            int value = 0;
            for (std::size_t end = i + 3; i < end && i < notation.size(); ++i) {
              value = value * 8 + (notation[i] - '0');
            }
            --i;
            bytes += static_cast<char>(value);
          } else {
            bytes += next;  // \^ \\ \, \:
          }
      }
    } else {
      bytes += c;
    }
  }
  return bytes;
}

TEST(TerminalKeys, TheTableReadsTerminfoNotation) {
  EXPECT_EQ(fromTerminfo("\\E[1;2P"), "\x1b[1;2P");
  EXPECT_EQ(fromTerminfo("\\EO2P"), "\x1bO2P");
  EXPECT_EQ(fromTerminfo("\\E[8\\^"), "\x1b[8^");
  EXPECT_EQ(fromTerminfo("\\E^I"), "\x1b\t");
  EXPECT_EQ(fromTerminfo("^?"), "\x7f");
  EXPECT_EQ(fromTerminfo("^H"), "\b");
  EXPECT_EQ(fromTerminfo("\\033[A"), "\x1b[A");
}

// The bytes of a terminfo entry decode alike with the kitty keyboard protocol on, as a terminal
// that speaks it sends them for keys it reports the legacy way. The ones measured in the keypad's
// normal mode come from terminals that do not speak it, and there st's Delete (`CSI P`) is F1.
TEST(TerminalKeys, EveryKeyOfEveryListedTerminalGivesItsPcKey) {
  const std::vector<TerminalKey> rows = readTable(TERMINAL_KEYS_TABLE);
  std::set<std::string> terminals;
  std::set<std::string> measured;
  for (const TerminalKey& row : rows) {
    terminals.insert(row.terminal);
    const bool normalMode = row.keypadMode == "normal";
    if (normalMode) measured.insert(row.terminal);
    const std::string bytes = fromTerminfo(row.notation);
    for (Protocol protocol : {Protocol::Legacy, Protocol::Kitty}) {
      if (normalMode && protocol == Protocol::Kitty) continue;
      EXPECT_EQ(decodeReads({bytes}, protocol), row.pcKey)
          << row.terminal << " " << row.capability << "=" << row.notation << " (" << row.key
          << ", keypad mode " << row.keypadMode << (row.note.empty() ? "" : "; " + row.note) << ")"
          << (protocol == Protocol::Kitty ? " with the kitty protocol" : "");
    }
  }
  for (const char* terminal : {"linux", "xterm", "xterm-256color", "vt220", "rxvt-unicode",
                               "screen", "tmux", "putty", "konsole", "gnome", "st"}) {
    EXPECT_TRUE(terminals.contains(terminal)) << terminal << " is missing from the table";
  }
  for (const char* terminal : {"st", "xterm", "rxvt-unicode"}) {
    EXPECT_TRUE(measured.contains(terminal))
        << terminal << "'s keys in the keypad's normal mode are missing from the table";
  }
}

}  // namespace
}  // namespace rt
