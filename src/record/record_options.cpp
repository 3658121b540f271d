#include "record_options.h"

#include "stats_command.h"
#if !defined(_WIN32)
#include "log_file.h"
#endif

namespace rt {

int printLogSummary(const std::string& path) { return printStats(path); }

std::unique_ptr<TestRecorder> openLog(const std::string& path, LastWords lastWords) {
#if defined(_WIN32)
  (void)path;  // never asked for: --log is refused with the command line
  (void)lastWords;
  return nullptr;
#else
  return LogFile::open(path, lastWords);
#endif
}

}  // namespace rt
