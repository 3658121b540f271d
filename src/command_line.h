// The command line: every option read by one getopt_long parser, and the answers that end the
// program there (the help, the version, a log's summary, a refusal).
#pragma once

#include <optional>
#include <string>

namespace rt {

struct CommandLine {
  // Set when the program ends with the command line: 0 after the help or the version, the
  // summary's status, 1 when the answer cannot be written, 2 for a bad argument.
  std::optional<int> exitStatus;
  // Set for --log: the file the program is to run with.
  std::optional<std::string> logPath;
};

// Takes -h/--help, -V/--version, --log FILE (or --log=FILE), --stats FILE (or --stats=FILE), one
// of them at most, and `--`; no operand. A refusal says why on standard error, followed by the
// pointer to --help.
CommandLine answerCommandLine(int argc, char** argv);

}  // namespace rt
