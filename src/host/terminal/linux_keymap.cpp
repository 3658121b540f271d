/*
 * Keeps one vector per table, left empty until set() first writes to it, so that an empty vector
 * means a table the console lacks, which at() reports apart from a hole.
 */
#include "linux_keymap.h"

namespace rt {

LinuxKeymap::LinuxKeymap() : tables_(linuxkbd::tableCount) {}

void LinuxKeymap::set(int table, int key, std::uint16_t symbol) {
  if (table < 0 || table >= linuxkbd::tableCount || key < 0 || key >= linuxkbd::keyCount) return;
  std::vector<std::uint16_t>& entries = tables_[static_cast<std::size_t>(table)];
  // Filled to full length at once, so at() needs only its range check on the key.
  if (entries.empty()) entries.assign(linuxkbd::keyCount, linuxkbd::hole);
  entries[static_cast<std::size_t>(key)] = symbol;
}

bool LinuxKeymap::hasTable(int table) const {
  return table >= 0 && table < linuxkbd::tableCount &&
         !tables_[static_cast<std::size_t>(table)].empty();
}

std::optional<std::uint16_t> LinuxKeymap::at(int table, int key) const {
  if (!hasTable(table)) return std::nullopt;
  if (key < 0 || key >= linuxkbd::keyCount) return linuxkbd::hole;
  return tables_[static_cast<std::size_t>(table)][static_cast<std::size_t>(key)];
}

}  // namespace rt
