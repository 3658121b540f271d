// The entry point, the same on every platform: answers the command line, checks the display, then
// runs the program on the host of the platform it is built for, whose platform.h says what the
// platform is (the build links that host).
#include <cstdio>
#include <memory>

#include "command_line.h"
#include "console.h"
#include "platform.h"
#include "program.h"
#include "record_options.h"
#include "standard_files.h"

int main(int argc, char** argv) {
  rt::openMissingStandardFiles();
  const rt::CommandLine commandLine = rt::answerCommandLine(argc, argv);
  if (commandLine.exitStatus) return *commandLine.exitStatus;
  if (!rt::platform::haveDisplay()) {
    std::fputs(rt::platform::noDisplayText.data(), stderr);
    return 1;
  }
  // Static, so that it lives to the exit, which comes after the host has put the display back:
  // what it has to say of lines it could not write then lands on the shell's screen.
  static std::unique_ptr<rt::TestRecorder> testLog;
  if (commandLine.logPath) {
    if (!(testLog = rt::openLog(*commandLine.logPath, rt::platform::lastWords))) return 2;
  } else {
    testLog = rt::platformRecord();
  }
  const std::unique_ptr<rt::Host> host = rt::platform::makeHost();
  rt::Console console(*host);
  rt::Program program(console);
  program.setRecorder(testLog.get());
  program.run();
}
