#include "stats_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "log_columns.h"
#include "log_summary.h"

namespace rt {

namespace {

// The whole file, or nothing with the reason on standard error.
std::optional<std::string> readWhole(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    std::fprintf(stderr, "reaction-test: cannot read '%s': %s\n", path.c_str(),
                 std::strerror(errno));
    return std::nullopt;
  }
  std::string text;
  char buffer[65536];
  std::size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, count);
  const bool failed = std::ferror(file) != 0;
  const int error = errno;
  std::fclose(file);
  if (failed) {
    std::fprintf(stderr, "reaction-test: cannot read '%s': %s\n", path.c_str(),
                 std::strerror(error));
    return std::nullopt;
  }
  return text;
}

}  // namespace

int printStats(const std::string& path) {
  const std::optional<std::string> text = readWhole(path);
  if (!text) return 1;
  std::vector<LogEntry> entries;
  long unreadable = 0;
  long firstUnreadable = 0;
  long number = 0;
  std::string_view rest(*text);
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    ++number;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line == logHeader) continue;
    if (const std::optional<LogEntry> entry = readLogLine(line)) {
      entries.push_back(*entry);
    } else if (unreadable++ == 0) {
      firstUnreadable = number;
    }
  }
  if (unreadable > 0) {
    std::fprintf(stderr,
                 "reaction-test: '%s': skipped %ld %s that cannot be read, the first at line %ld\n",
                 path.c_str(), unreadable, unreadable == 1 ? "line" : "lines", firstUnreadable);
  }
  if (entries.empty()) {
    std::fprintf(stderr, "reaction-test: '%s' holds no record of a test\n", path.c_str());
    return 1;
  }
  std::fputs(summaryText(summarizeLog(entries)).c_str(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::fprintf(stderr, "reaction-test: cannot write the summary: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}

}  // namespace rt
