// The entry point: checks the command line and the display, then runs the program on the host of
// the platform: the Windows console on Windows, the terminal elsewhere.
#include <cstdio>
#include <memory>
#include <string_view>

#include "console.h"
#include "program.h"
#if defined(_WIN32)
#include "windows_host.h"
#else
#include "terminal_host.h"
#endif

namespace {

constexpr std::string_view versionText = "reaction-test v24.02.98\n";

constexpr std::string_view helpText =
    "Usage: reaction-test [--help | --version]\n"
    "A reaction-time tester for the text terminal (80 columns by 25 rows).\n"
    "At the menu, type 1, 2 or 3 and Enter to run a test level, H for help, Q to quit;\n"
    "Ctrl-C at the menu ends the program.\n"
    "  Level 1: press any key as soon as a square appears.\n"
    "  Level 2: press A for a red square, L for a green one.\n"
    "  Level 3: press the key shown on the labelled button.\n"
    "Each reaction is reported in seconds, to the thousandth.\n"
    "Options: --help shows this text, --version the version.\n";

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

#if defined(_WIN32)
constexpr std::string_view noDisplayText =
    "reaction-test: needs a console window on standard input and output\n";
bool haveDisplay() { return rt::haveConsole(); }
std::unique_ptr<rt::Host> makeHost() { return rt::makeWindowsHost(); }
#else
constexpr std::string_view noDisplayText =
    "reaction-test: needs an interactive terminal on standard input and output\n";
bool haveDisplay() { return rt::haveTerminal(); }
std::unique_ptr<rt::Host> makeHost() { return rt::makeTerminalHost(); }
#endif

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) return answerArguments(argc, argv);
  if (!haveDisplay()) {
    std::fputs(noDisplayText.data(), stderr);
    return 1;
  }
  const std::unique_ptr<rt::Host> host = makeHost();
  rt::Console console(*host);
  rt::Program program(console);
  program.run();
}
