#include "record_options.h"

#include <cstdio>
#include <string_view>

#include "log_file.h"
#include "stats_command.h"

namespace rt {

RecordOptions answerRecordOptions(int argc, char** argv) {
  if (argc < 2) return {};
  const std::string_view option = argv[1];
  if (option != "--log" && option != "--stats") return {};
  if (argc == 2) {
    std::fprintf(stderr, "reaction-test: %s needs a file name (try --help)\n", argv[1]);
    return {2, std::nullopt};
  }
  if (argc > 3) {
    std::fprintf(stderr, "reaction-test: unexpected argument '%s' after %s %s (try --help)\n",
                 argv[3], argv[1], argv[2]);
    return {2, std::nullopt};
  }
  if (option == "--stats") return {printStats(argv[2]), std::nullopt};
  return {std::nullopt, std::string(argv[2])};
}

std::unique_ptr<TestRecorder> openLog(const std::string& path) { return LogFile::open(path); }

}  // namespace rt
