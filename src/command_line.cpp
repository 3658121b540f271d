#include "command_line.h"

#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "copyright.h"
#include "platform.h"
#include "record_options.h"
#include "version.h"

namespace rt {
namespace {

// Every line fits the 80-column terminal the program itself needs. --log is there where the
// platform keeps a log file; the last line points to what the platform's user can read.
std::string helpText() {
  const std::string_view logUsage = platform::keepsLogFile ? " | --log FILE" : "";
  const std::string_view logOption =
      platform::keepsLogFile
          ? "      --log FILE    append a line to FILE for every test, with the time to the\n"
            "                    microsecond\n"
          : "";
  return "Usage: reaction-test [-h | -V" + std::string(logUsage) +
         " | --stats FILE]\n"
         "A reaction-time tester for " +
         std::string(platform::displayName) +
         " (80 columns by 25 rows).\n"
         "At the menu, type 1, 2 or 3 and Enter to run a test level, H for help, Q to\n"
         "quit; Ctrl-C at the menu ends the program.\n"
         "  Level 1: press any key as soon as a square appears.\n"
         "  Level 2: press A for a red square, L for a green one.\n"
         "  Level 3: press the key shown on the labelled button.\n"
         "Each reaction is reported in seconds, to the thousandth.\n"
         "\n"
         "Options, one at a time:\n"
         "  -h, --help        show this text\n"
         "  -V, --version     show the version, the copyright and the licence\n" +
         std::string(logOption) +
         "      --stats FILE  print the summary of such a file, level by level\n"
         "\n" +
         std::string(platform::furtherReading) + "\n";
}

// The GNU form: the name and version, the copyright, the licence.
std::string versionText() {
  return "reaction-test " + std::string(programVersion) + "\nCopyright (C) " +
         std::string(programCopyright) +
         ".\nLicense MIT: <https://opensource.org/licenses/MIT>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

// A write that fails (a full disk, a closed standard output) is an error, not a silent success.
int printAnswer(std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0) {
    return 0;
  }
  std::fprintf(stderr, "reaction-test: write error: %s\n", std::strerror(errno));
  return 1;
}

// The end of every refusal of the command line, after the message that says what is wrong.
CommandLine refused() {
  std::fputs("Try 'reaction-test --help' for more information.\n", stderr);
  return {2, std::nullopt};
}

// getopt_long's value for each option: the short option's letter where it has one.
constexpr int helpOption = 'h';
constexpr int versionOption = 'V';
constexpr int logOption = 256;
constexpr int statsOption = 257;
constexpr option longOptions[] = {
    {"help", no_argument, nullptr, helpOption},
    {"version", no_argument, nullptr, versionOption},
    {"log", required_argument, nullptr, logOption},
    {"stats", required_argument, nullptr, statsOption},
    {nullptr, 0, nullptr, 0},
};

const char* longName(int value) {
  for (const option& known : longOptions) {
    if (known.val == value) return known.name;
  }
  return "";
}

// What the option asks for, once the whole command line has been found good.
CommandLine answerOption(int chosen, const std::string& file) {
  switch (chosen) {
    case helpOption:
      return {printAnswer(helpText()), std::nullopt};
    case versionOption:
      return {printAnswer(versionText()), std::nullopt};
    case statsOption:
      return {printLogSummary(file), std::nullopt};
    case logOption:
      if (!platform::keepsLogFile) {
        std::fprintf(stderr, "reaction-test: --log is not available on %s; '%s' was not touched\n",
                     platform::name.data(), file.c_str());
        return {2, std::nullopt};
      }
      return {std::nullopt, file};
    default:
      return {};
  }
}

// getopt names the program in its messages by the first argument: the name, not the path it
// was started by. mingw-w64's getopt reads the process's own first argument instead of the one
// it is handed, so on Windows that one is renamed while the options are read.
class NamedForGetopt {
 public:
  explicit NamedForGetopt(char* name) {
#if defined(_WIN32)
    started_ = __argv[0];
    __argv[0] = name;
#else
    (void)name;
#endif
  }
  ~NamedForGetopt() {
#if defined(_WIN32)
    __argv[0] = started_;
#endif
  }
  NamedForGetopt(const NamedForGetopt&) = delete;
  NamedForGetopt& operator=(const NamedForGetopt&) = delete;

 private:
  [[maybe_unused]] char* started_ = nullptr;
};

}  // namespace

CommandLine answerCommandLine(int argc, char** argv) {
  std::string name = "reaction-test";
  const NamedForGetopt named(name.data());
  std::vector<char*> arguments{name.data()};
  for (int i = 1; i < argc; ++i) arguments.push_back(argv[i]);
  arguments.push_back(nullptr);
  const int count = static_cast<int>(arguments.size()) - 1;

  // "+": the options end at the first operand, which is refused below.
  int chosen = 0;
  std::string file;
  optind = 1;
  opterr = 1;
  for (int found;
       (found = getopt_long(count, arguments.data(), "+hV", longOptions, nullptr)) != -1;) {
    if (found == '?') return refused();  // getopt has said what is wrong
    if (chosen != 0) {
      std::fprintf(stderr, "reaction-test: --%s cannot follow --%s: one option at a time\n",
                   longName(found), longName(chosen));
      return refused();
    }
    chosen = found;
    if (found == logOption || found == statsOption) file = optarg;
  }
  if (optind < count) {
    std::fprintf(stderr, "reaction-test: unexpected argument '%s'\n", arguments[optind]);
    return refused();
  }
  return answerOption(chosen, file);
}

}  // namespace rt
