// The keys of common terminals, as their terminfo entries list them (terminal_keys.tsv, made by
// terminal_keys.sh): every function, cursor and editing key must give the PC key string of the
// keyboard table, or a key-down that types nothing where the PC has no such key.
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

TEST(TerminalKeys, EveryKeyOfEveryListedTerminalGivesItsPcKey) {
  const std::vector<TerminalKey> rows = readTable(TERMINAL_KEYS_TABLE);
  std::set<std::string> terminals;
  for (const TerminalKey& row : rows) {
    terminals.insert(row.terminal);
    const std::string bytes = fromTerminfo(row.notation);
    for (Protocol protocol : {Protocol::Legacy, Protocol::Kitty}) {
      EXPECT_EQ(decodeReads({bytes}, protocol), row.pcKey)
          << row.terminal << " " << row.capability << "=" << row.notation << " (" << row.key
          << (row.note.empty() ? "" : "; " + row.note) << ")"
          << (protocol == Protocol::Kitty ? " with the kitty protocol" : "");
    }
  }
  for (const char* terminal : {"linux", "xterm", "xterm-256color", "vt220", "rxvt-unicode",
                               "screen", "tmux", "putty", "konsole", "gnome"}) {
    EXPECT_TRUE(terminals.contains(terminal)) << terminal << " is missing from the table";
  }
}

}  // namespace
}  // namespace rt
