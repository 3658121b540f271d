// The command line's options for a record of one's reactions:
//   --log FILE    run as always, and append a line to FILE for every test that reaches its report
//   --stats FILE  print the summary of such a file, level by level
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "test_recorder.h"

namespace rt {

struct RecordOptions {
  // Set when the program ends here: the summary printed (0), or a summary or an option refused.
  std::optional<int> exitStatus;
  // Set for --log: the file the program is to run with.
  std::optional<std::string> logPath;
};

// A command line that does not begin with --log or --stats is none of these options' business:
// both fields stay empty.
RecordOptions answerRecordOptions(int argc, char** argv);

// Opens the log to append to, writing its header when it is new. Nothing, with the reason on
// standard error, when it cannot (on Windows the program keeps no log: --log is refused). At exit
// (after the host has put the terminal back, when held until then) it says on standard error how
// many lines it could not write.
std::unique_ptr<TestRecorder> openLog(const std::string& path);

}  // namespace rt
