#include "terminfo_entry.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace rt {

namespace {

// The compiled format: six little-endian 16-bit numbers (the magic, the size of the names, the
// counts of booleans, numbers and strings, the size of the string table), the names, then one
// byte per boolean in terminfo's fixed order.
constexpr int legacyMagic = 0432;     // numbers of 16 bits
constexpr int extendedMagic = 01036;  // numbers of 32 bits; the booleans stand as in the legacy
constexpr std::size_t headerSize = 12;
// back_color_erase's place among the booleans: bw am xsb xhp xenl eo gn hc km hs in da db mir
// msgr os eslok xt hz ul xon nxon mc5i chts nrrmc npc ndscr ccc bce.
constexpr std::size_t backColorEraseIndex = 28;
// The booleans lie within the first bytes of any entry; a file larger than this is no entry.
constexpr std::size_t maxEntrySize = 1 << 16;
constexpr std::size_t maxNameLength = 255;

const char* const systemFolders[] = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo",
                                     "/usr/lib/terminfo"};

int number16(std::string_view bytes, std::size_t at) {
  const auto low = static_cast<unsigned char>(bytes[at]);
  const auto high = static_cast<unsigned char>(bytes[at + 1]);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

std::optional<std::string> readSmallFile(const std::string& path) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                             std::fclose);
  if (!file) return std::nullopt;
  std::string bytes(maxEntrySize + 1, '\0');
  const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file.get());
  if (got > maxEntrySize || std::ferror(file.get())) return std::nullopt;
  bytes.resize(got);
  return bytes;
}

void addSystemFolders(std::vector<std::string>& folders) {
  for (const char* folder : systemFolders) folders.emplace_back(folder);
}

}  // namespace

std::vector<std::string> terminfoFolders(const char* terminfo, const char* home,
                                         const char* terminfoDirs) {
  std::vector<std::string> folders;
  if (terminfo != nullptr && *terminfo != '\0') folders.emplace_back(terminfo);
  if (home != nullptr && *home != '\0') folders.push_back(std::string(home) + "/.terminfo");
  if (terminfoDirs != nullptr && *terminfoDirs != '\0') {
    std::string_view list(terminfoDirs);
    for (;;) {
      const std::size_t colon = list.find(':');
      const std::string_view folder = list.substr(0, colon);
      if (folder.empty()) {
        addSystemFolders(folders);
      } else {
        folders.emplace_back(folder);
      }
      if (colon == std::string_view::npos) break;
      list.remove_prefix(colon + 1);
    }
  }
  addSystemFolders(folders);
  return folders;
}

std::optional<bool> backColorEraseIn(std::string_view entry) {
  if (entry.size() < headerSize) return std::nullopt;
  const int magic = number16(entry, 0);
  if (magic != legacyMagic && magic != extendedMagic) return std::nullopt;
  const int namesSize = number16(entry, 2);
  const int booleanCount = number16(entry, 4);
  if (namesSize < 0 || booleanCount < 0) return std::nullopt;
  const std::size_t booleans = headerSize + static_cast<std::size_t>(namesSize);
  if (booleans + static_cast<std::size_t>(booleanCount) > entry.size()) return std::nullopt;
  // An entry with fewer booleans lacks the later ones.
  if (static_cast<std::size_t>(booleanCount) <= backColorEraseIndex) return false;
  return entry[booleans + backColorEraseIndex] == 1;
}

std::optional<bool> backColorErase(std::string_view term, const std::vector<std::string>& folders) {
  // A name that could lead out of the folder is no terminal's.
  if (term.empty() || term.size() > maxNameLength || term.find('/') != std::string_view::npos ||
      term.front() == '.') {
    return std::nullopt;
  }
  const std::string name(term);
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(name.front()));
  for (const std::string& folder : folders) {
    for (const std::string& letter : {std::string(1, name.front()), std::string(hex)}) {
      const std::optional<std::string> entry = readSmallFile(folder + '/' + letter + '/' + name);
      if (!entry) continue;
      if (const std::optional<bool> flag = backColorEraseIn(*entry)) return flag;
    }
  }
  return std::nullopt;
}

bool erasesInCurrentBackground(std::string_view term, std::optional<bool> entrySays,
                               bool insideTmux, bool insideScreen) {
  if (term.starts_with("tmux") || term == "xterm-kitty") return true;
  if (term.starts_with("screen") && insideTmux && !insideScreen) return true;
  return entrySays.value_or(false);
}

bool terminalErasesInCurrentBackground() {
  const char* term = std::getenv("TERM");
  if (term == nullptr) return false;
  const std::vector<std::string> folders =
      terminfoFolders(std::getenv("TERMINFO"), std::getenv("HOME"), std::getenv("TERMINFO_DIRS"));
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  return erasesInCurrentBackground(term, backColorErase(term, folders), set("TMUX"), set("STY"));
}

}  // namespace rt
