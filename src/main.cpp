// The entry point: checks the command line and the terminal, then runs the program on the
// terminal host.
#include <cstdio>
#include <memory>
#include <string_view>

#include "console.h"
#include "program.h"
#include "record_options.h"
#include "terminal_host.h"

namespace {

constexpr std::string_view versionText = "reaction-test v24.02.98\n";

constexpr std::string_view helpText =
    "Usage: reaction-test [--help | --version | --log FILE | --stats FILE]\n"
    "A reaction-time tester for the text terminal (80 columns by 25 rows).\n"
    "At the menu, type 1, 2 or 3 and Enter to run a test level, H for help, Q to quit;\n"
    "Ctrl-C at the menu ends the program.\n"
    "  Level 1: press any key as soon as a square appears.\n"
    "  Level 2: press A for a red square, L for a green one.\n"
    "  Level 3: press the key shown on the labelled button.\n"
    "Each reaction is reported in seconds, to the thousandth.\n"
    "Options: --help shows this text, --version the version.\n"
    "  --log FILE appends a line to FILE for every test, with the time to the microsecond;\n"
    "  --stats FILE prints the summary of such a file, level by level.\n";

// The program takes no command line beyond these two requests.
int answerArguments(int argc, char** argv) {
  const std::string_view first = argv[1];
  const bool known = first == "--help" || first == "--version";
  if (known && argc == 2) {
    std::fputs(first == "--help" ? helpText.data() : versionText.data(), stdout);
    return 0;
  }
  if (known) {
    std::fprintf(stderr, "reaction-test: unexpected argument '%s' after %s (try --help)\n", argv[2],
                 argv[1]);
  } else {
    std::fprintf(stderr, "reaction-test: unknown argument '%s' (try --help)\n", argv[1]);
  }
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const rt::RecordOptions record = rt::answerRecordOptions(argc, argv);
  if (record.exitStatus) return *record.exitStatus;
  if (argc > 1 && !record.logPath) return answerArguments(argc, argv);
  if (!rt::haveTerminal()) {
    std::fputs("reaction-test: needs an interactive terminal on standard input and output\n",
               stderr);
    return 1;
  }
  // Static, so that it lives to the exit, which comes after the host has put the terminal back:
  // what it has to say of lines it could not write then lands on the shell's screen.
  static std::unique_ptr<rt::TestRecorder> testLog;
  if (record.logPath && !(testLog = rt::openLog(*record.logPath))) return 2;
  const std::unique_ptr<rt::Host> host = rt::makeTerminalHost();
  rt::Console console(*host);
  rt::Program program(console);
  program.setRecorder(testLog.get());
  program.run();
}
