// What the terminal's terminfo entry says of back-colour erase, read from its compiled file.
#include "terminfo_entry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace rt {
namespace {

namespace fs = std::filesystem;

constexpr int legacyMagic = 0432;
constexpr int extendedMagic = 01036;
constexpr int backColorEraseIndex = 28;

void put16(std::string& bytes, int value) {
  bytes += static_cast<char>(value & 0xFF);
  bytes += static_cast<char>((value >> 8) & 0xFF);
}

// A compiled entry with `booleans` flags, bce among them set as asked where there is room.
std::string entry(int magic, int booleans, bool bce, const std::string& names = "test|a test") {
  std::string bytes;
  put16(bytes, magic);
  put16(bytes, static_cast<int>(names.size()) + 1);
  put16(bytes, booleans);
  put16(bytes, 0);  // numbers
  put16(bytes, 0);  // strings
  put16(bytes, 0);  // string table
  bytes += names;
  bytes += '\0';
  for (int flag = 0; flag < booleans; ++flag) {
    // Automatic margins (1) on, as in nearly every entry, and bce as asked.
    bytes += static_cast<char>(flag == 1 || (flag == backColorEraseIndex && bce) ? 1 : 0);
  }
  return bytes;
}

TEST(TerminfoEntry, TheBackColourEraseFlagOfACompiledEntry) {
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<bool> bce;
  };
  const std::string withBce = entry(legacyMagic, 43, true);
  const Case cases[] = {
      {"a legacy entry with bce", withBce, true},
      {"a legacy entry without", entry(legacyMagic, 43, false), false},
      {"the extended number format with bce", entry(extendedMagic, 38, true), true},
      {"the extended number format without", entry(extendedMagic, 38, false), false},
      {"the fewest booleans that hold bce", entry(legacyMagic, 29, true), true},
      {"too few booleans to hold bce", entry(legacyMagic, 28, true), false},
      {"no booleans at all", entry(legacyMagic, 0, true), false},
      {"another magic number", entry(0x1234, 43, true), std::nullopt},
      {"cut off inside the booleans", withBce.substr(0, withBce.size() - 5), std::nullopt},
      {"cut off inside the header", withBce.substr(0, 11), std::nullopt},
      {"empty", "", std::nullopt},
      {"a text file", "xterm|xterm terminal emulator,\n\tam, bce, km,\n", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(backColorEraseIn(c.bytes), c.bce) << c.what;
}

TEST(TerminfoEntry, TheFoldersAreSearchedAsTheTerminfoLibraryDoes) {
  const std::vector<std::string> system = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo",
                                           "/usr/lib/terminfo"};
  const auto with = [&](std::vector<std::string> first, const std::vector<std::string>& after) {
    for (const std::string& folder : after) first.push_back(folder);
    return first;
  };
  struct Case {
    const char* terminfo;
    const char* home;
    const char* terminfoDirs;
    std::vector<std::string> folders;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, system},
      {"", "", "", system},
      {"/opt/kitty/terminfo", "/home/ann", nullptr,
       with({"/opt/kitty/terminfo", "/home/ann/.terminfo"}, system)},
      {nullptr, nullptr, "/a:/b", with({"/a", "/b"}, system)},
      // An empty folder in the list stands for the system's folders.
      {nullptr, "/root", "/a::/b",
       with(with(with({"/root/.terminfo", "/a"}, system), {"/b"}), system)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(terminfoFolders(c.terminfo, c.home, c.terminfoDirs), c.folders)
        << (c.terminfo ? c.terminfo : "-") << " " << (c.home ? c.home : "-") << " "
        << (c.terminfoDirs ? c.terminfoDirs : "-");
  }
}

void writeEntry(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(TerminfoEntry, TheFirstFolderWithTheEntryHasTheSay) {
  const test::ScratchFolder scratch("terminfo");
  const fs::path mine = scratch.path() / "mine";
  const fs::path system = scratch.path() / "system";
  // Under the first letter, or under its code in hexadecimal (as some systems lay them out).
  writeEntry(system / "s" / "screen", entry(legacyMagic, 43, false));
  writeEntry(system / "s" / "screen-bce", entry(legacyMagic, 43, true));
  writeEntry(system / "78" / "xterm-256color", entry(extendedMagic, 38, true));
  writeEntry(system / "t" / "tmux-256color", entry(extendedMagic, 43, false));
  // A folder of one's own earlier in the search wins, even over a different flag.
  writeEntry(mine / "t" / "tmux-256color", entry(extendedMagic, 43, true));
  // What is no entry is passed over for the next folder's.
  writeEntry(mine / "s" / "screen", "not an entry");
  // Outside any folder, reachable only by a path in the name.
  writeEntry(scratch.path() / "escaped", entry(legacyMagic, 43, true));
  const std::vector<std::string> folders = {(scratch.path() / "missing").string(), mine.string(),
                                            system.string()};
  struct Case {
    const char* term;
    std::optional<bool> bce;
  };
  const Case cases[] = {
      {"screen", false},
      {"screen-bce", true},
      {"xterm-256color", true},
      {"tmux-256color", true},
      {"vt100", std::nullopt},
      {"", std::nullopt},
      {"../escaped", std::nullopt},
      {".hidden", std::nullopt},
      {"s/screen", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(backColorErase(c.term, folders), c.bce) << c.term;
}

// tmux and kitty erase in the current background though their entries do not say so; GNU screen
// does not, and tmux's panes may go by its names.
TEST(TerminfoEntry, TmuxAndKittyEraseInTheCurrentBackgroundWhateverTheirEntriesSay) {
  struct Case {
    const char* term;
    std::optional<bool> entrySays;
    bool insideTmux;
    bool insideScreen;
    bool erases;
  };
  const Case cases[] = {
      {"xterm-256color", true, false, false, true},
      {"vt100", false, false, false, false},
      {"no-such-terminal", std::nullopt, false, false, false},
      {"tmux-256color", false, true, false, true},
      {"tmux", std::nullopt, true, false, true},
      {"xterm-kitty", false, false, false, true},
      {"xterm-kitty", std::nullopt, false, false, true},
      {"screen", false, false, true, false},  // GNU screen
      {"screen.xterm-256color", false, false, true, false},
      {"screen-bce", true, false, true, true},        // screen with its bce switched on
      {"screen-256color", false, true, false, true},  // a tmux pane by screen's name
      {"screen", false, true, true, false},           // GNU screen inside tmux
      {"screen", false, false, false, false},         // screen's name, by ssh from anywhere
  };
  for (const Case& c : cases) {
    EXPECT_EQ(erasesInCurrentBackground(c.term, c.entrySays, c.insideTmux, c.insideScreen),
              c.erases)
        << c.term << (c.insideTmux ? " in tmux" : "") << (c.insideScreen ? " in screen" : "");
  }
}

}  // namespace
}  // namespace rt
