// What the record of one's reactions does for the command line's options:
//   --log FILE    run as always, and append a line to FILE for every test that reaches its report
//   --stats FILE  print the summary of such a file, level by level
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "test_recorder.h"

namespace rt {

// --stats FILE: prints the summary of a log. The header lines are skipped; every other line that
// cannot be read is skipped and counted, and the first one's number is named on standard error.
// Gives the exit status: 1 when the file cannot be read, holds no line of a log, or the summary
// cannot be written.
int printLogSummary(const std::string& path);

// Where the log hands what it would say of lost lines, each time the count changes (empty once
// it has said it itself at exit), for an ending by a signal, which runs no destructor.
using LastWords = void (*)(std::string_view text);

// Opens the log to append to, writing its header when it is new. Nothing, with the reason on
// standard error, when it cannot (on Windows the program keeps no log: --log is refused). At exit
// (after the host has put the terminal back, when held until then) it says on standard error how
// many lines it could not write; an ending by a signal leaves that to `lastWords`.
std::unique_ptr<TestRecorder> openLog(const std::string& path, LastWords lastWords);

// The record that the platform keeps of itself, without --log: the same CSV lines, kept by the
// web page in the browser's storage while the person has its record switched on (the summary of
// --stats beside them); nothing on the other platforms.
std::unique_ptr<TestRecorder> platformRecord();

}  // namespace rt
