// The command line's options for a record of one's reactions:
//   --log FILE    run as always, and append a line to FILE for every test that reaches its report
//   --stats FILE  print the summary of such a file, level by level
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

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

// Where the log hands what it would say of lost lines, each time the count changes (empty once
// it has said it itself at exit), for an ending by a signal, which runs no destructor.
using LastWords = void (*)(std::string_view text);

// Opens the log to append to, writing its header when it is new. Nothing, with the reason on
// standard error, when it cannot (on Windows the program keeps no log: --log is refused). At exit
// (after the host has put the terminal back, when held until then) it says on standard error how
// many lines it could not write; an ending by a signal leaves that to `lastWords`.
std::unique_ptr<TestRecorder> openLog(const std::string& path, LastWords lastWords);

}  // namespace rt
