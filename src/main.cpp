// The entry point: checks the command line and the display, then runs the program on the host of
// the platform: the Windows console on Windows, the terminal elsewhere.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console.h"
#include "copyright.h"
#include "program.h"
#include "record_options.h"
#include "standard_files.h"
#if defined(_WIN32)
#include "windows_host.h"
#else
#include "terminal_host.h"
#endif
#include "version.h"

namespace {

// The Windows program summarises a log but keeps none: the log's file handling is POSIX's.
constexpr std::string_view helpText =
#if defined(_WIN32)
    "Usage: reaction-test [--help | --version | --stats FILE]\n"
#else
    "Usage: reaction-test [--help | --version | --log FILE | --stats FILE]\n"
#endif
    "A reaction-time tester for the text terminal (80 columns by 25 rows).\n"
    "At the menu, type 1, 2 or 3 and Enter to run a test level, H for help, Q to quit;\n"
    "Ctrl-C at the menu ends the program.\n"
    "  Level 1: press any key as soon as a square appears.\n"
    "  Level 2: press A for a red square, L for a green one.\n"
    "  Level 3: press the key shown on the labelled button.\n"
    "Each reaction is reported in seconds, to the thousandth.\n"
    "Options: --help shows this text, --version the version.\n"
#if !defined(_WIN32)
    "  --log FILE appends a line to FILE for every test, with the time to the microsecond;\n"
#endif
    "  --stats FILE prints the summary of such a file, level by level.\n"
    "The manual page: man 6 reaction-test\n";

// The GNU form: the name and version, the copyright, the licence in one line.
std::string versionText() {
  return "reaction-test " + std::string(rt::programVersion) + "\nCopyright (C) " +
         std::string(rt::programCopyright) +
         ".\nLicense MIT: <https://opensource.org/licenses/MIT>. This is free software: you are "
         "free to change and redistribute it. There is NO WARRANTY, to the extent permitted by "
         "law.\n";
}

// A write that fails (a full disk, a closed standard output) is an error, not a silent success.
int printAnswer(std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0) {
    return 0;
  }
  std::fprintf(stderr, "reaction-test: write error: %s\n", std::strerror(errno));
  return 1;
}

// The program takes --help or --version, once, and no operands; `--` ends the options. Gives the
// exit status when the command line is answered without running the program.
std::optional<int> answerArguments(int argc, char** argv) {
  const char* request = nullptr;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
      continue;
    }
    const bool known = !optionsEnded && (argument == "--help" || argument == "--version");
    if (known && request == nullptr) {
      request = argv[i];
      continue;
    }
    if (request != nullptr) {
      std::fprintf(stderr, "reaction-test: unexpected argument '%s' after %s (try --help)\n",
                   argv[i], request);
    } else {
      std::fprintf(stderr, "reaction-test: unknown argument '%s' (try --help)\n", argv[i]);
    }
    return 2;
  }
  if (request == nullptr) return std::nullopt;
  return printAnswer(std::string_view(request) == "--help" ? helpText : versionText());
}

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
  const rt::RecordOptions record = rt::answerRecordOptions(argc, argv);
  if (record.exitStatus) return *record.exitStatus;
  if (!record.logPath) {
    if (const std::optional<int> answered = answerArguments(argc, argv)) return *answered;
  }
  if (!haveDisplay()) {
    std::fputs(noDisplayText.data(), stderr);
    return 1;
  }
  // Static, so that it lives to the exit, which comes after the host has put the display back:
  // what it has to say of lines it could not write then lands on the shell's screen.
  static std::unique_ptr<rt::TestRecorder> testLog;
  if (record.logPath && !(testLog = rt::openLog(*record.logPath, lastWords))) return 2;
  const std::unique_ptr<rt::Host> host = makeHost();
  rt::Console console(*host);
  rt::Program program(console);
  program.setRecorder(testLog.get());
  program.run();
}
