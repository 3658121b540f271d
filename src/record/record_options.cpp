#include "record_options.h"

#include <cstdio>
#include <string_view>

#include "stats_command.h"
#if !defined(_WIN32)
#include "log_file.h"
#endif

namespace rt {

RecordOptions answerRecordOptions(int argc, char** argv) {
  if (argc < 2) return {};
  const std::string_view option = argv[1];
  if (option != "--log" && option != "--stats") return {};
  if (argc == 2) {
    std::fprintf(stderr, "reaction-test: %s needs a file name (try --help)\n", argv[1]);
    return {2, std::nullopt};
  }
  // A `--` that ends the options, with nothing after it, changes nothing.
  if (argc == 4 && std::string_view(argv[3]) == "--") argc = 3;
  if (argc > 3) {
    std::fprintf(stderr, "reaction-test: unexpected argument '%s' after %s %s (try --help)\n",
                 argv[3], argv[1], argv[2]);
    return {2, std::nullopt};
  }
  if (option == "--stats") return {printStats(argv[2]), std::nullopt};
#if defined(_WIN32)
  // The log's file handling is POSIX's: the Windows program summarises a log but keeps none.
  std::fprintf(stderr, "reaction-test: --log is not available on Windows; '%s' was not touched\n",
               argv[2]);
  return {2, std::nullopt};
#else
  return {std::nullopt, std::string(argv[2])};
#endif
}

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
