// Where the program keeps no log file (the log's file is written with POSIX calls): --log is
// refused with the command line, so nothing asks for one.
#include "record_options.h"

namespace rt {

std::unique_ptr<TestRecorder> openLog(const std::string&, LastWords) { return nullptr; }

}  // namespace rt
