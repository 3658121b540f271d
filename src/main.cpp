// The entry point: answers the command line, checks the display, then runs the program on the host
// of the platform: the Windows console on Windows, the terminal elsewhere.
#include <cstdio>
#include <memory>
#include <string_view>

#include "command_line.h"
#include "console.h"
#include "program.h"
#include "record_options.h"
#include "standard_files.h"
#if defined(_WIN32)
#include "windows_host.h"
#else
#include "terminal_host.h"
#endif

namespace {

#if defined(_WIN32)
constexpr std::string_view noDisplayText =
    "reaction-test: needs a console window on standard input and output\n";
bool haveDisplay() { return rt::haveConsole(); }
std::unique_ptr<rt::Host> makeHost() { return rt::makeWindowsHost(); }
constexpr rt::LastWords lastWords = nullptr;  // the Windows program keeps no log
#else
constexpr std::string_view noDisplayText =
    "reaction-test: needs an interactive terminal on standard input and output\n";
bool haveDisplay() { return rt::haveTerminal(); }
std::unique_ptr<rt::Host> makeHost() { return rt::makeTerminalHost(); }
constexpr rt::LastWords lastWords = rt::setLastWords;
#endif

}  // namespace

int main(int argc, char** argv) {
  rt::openMissingStandardFiles();
  const rt::CommandLine commandLine = rt::answerCommandLine(argc, argv);
  if (commandLine.exitStatus) return *commandLine.exitStatus;
  if (!haveDisplay()) {
    std::fputs(noDisplayText.data(), stderr);
    return 1;
  }
  // Static, so that it lives to the exit, which comes after the host has put the display back:
  // what it has to say of lines it could not write then lands on the shell's screen.
  static std::unique_ptr<rt::TestRecorder> testLog;
  if (commandLine.logPath && !(testLog = rt::openLog(*commandLine.logPath, lastWords))) return 2;
  const std::unique_ptr<rt::Host> host = makeHost();
  rt::Console console(*host);
  rt::Program program(console);
  program.setRecorder(testLog.get());
  program.run();
}
