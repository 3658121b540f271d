// --stats FILE: the summary of a log, read line by line.
#include "record_options.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "line_reader.h"
#include "log_columns.h"
#include "log_summary.h"

namespace rt {

namespace {

void sayCannotRead(const std::string& path, int error) {
  std::fprintf(stderr, "reaction-test: cannot read '%s': %s\n", path.c_str(), std::strerror(error));
}

}  // namespace

int printLogSummary(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    sayCannotRead(path, errno);
    return 1;
  }
  // The reader's buffer is the only one: each of its refills is one read, straight into it.
  std::setvbuf(file, nullptr, _IONBF, 0);
  // Line by line, each summed up as it is read: only the levels' measured times are kept.
  LogSummary summary = emptySummary();
  long entries = 0;
  long unreadable = 0;
  long firstUnreadable = 0;
  long number = 0;
  // A line longer than any of a log's is counted as soon as it is seen and never kept, so that
  // the memory stays what the valid lines need, whatever the file (a device or a pipe that
  // never ends is read on for as long as it goes).
  LineReader reader(file, longestLogLine);
  while (const std::optional<LineReader::Line> read = reader.next()) {
    ++number;
    const LogLine kind = read->tooLong ? LogLine::unreadable : addLogLine(summary, read->text);
    if (kind == LogLine::test) {
      ++entries;
    } else if (kind == LogLine::unreadable && unreadable++ == 0) {
      firstUnreadable = number;
    }
  }
  std::fclose(file);
  if (reader.error() != 0) {
    sayCannotRead(path, reader.error());
    return 1;
  }
  if (unreadable > 0) {
    std::fprintf(stderr,
                 "reaction-test: '%s': skipped %ld %s that cannot be read, the first at line %ld\n",
                 path.c_str(), unreadable, unreadable == 1 ? "line" : "lines", firstUnreadable);
  }
  if (entries == 0) {
    std::fprintf(stderr, "reaction-test: '%s' holds no record of a test\n", path.c_str());
    return 1;
  }
  std::fputs(summaryText(std::move(summary)).c_str(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::fprintf(stderr, "reaction-test: cannot write the summary: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}

}  // namespace rt
