// Where the program keeps a log file (--log): the POSIX file of log_file.cpp.
#include "log_file.h"
#include "record_options.h"

namespace rt {

std::unique_ptr<TestRecorder> openLog(const std::string& path, LastWords lastWords) {
  return LogFile::open(path, lastWords);
}

}  // namespace rt
