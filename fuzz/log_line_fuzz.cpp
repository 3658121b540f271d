// Any bytes as a line of the log, under libFuzzer (the seeds are lines as the program writes
// them, which it edits): the line read in one pass must be what it is split into its fields,
// and neither reader may crash or read outside the line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "log_columns.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of just the line's bytes, so that the sanitizer sees a read past its end.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string_view line = bytes;
  const std::optional<rt::LogEntry> split = rt::readSplitLogLine(line);
  rt::LogEntry plain;
  if (rt::readPlainLogLine(line, plain) && split != plain) std::abort();
  if (rt::readLogLine(line) != (size > rt::longestLogLine ? std::nullopt : split)) std::abort();
  return 0;
}
