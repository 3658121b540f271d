// Runs a Windows program under Wine inside a pseudo-terminal, which Wine's console needs, and
// stands in for the person at it: nobody types, the output is read and dropped. Built for the
// build machine, not for Windows. The program's own report (a file it writes) is printed
// afterwards, and its exit status becomes this runner's.
//
//   wine_console_run [--rows N] [--columns N] [--timeout SECONDS] [--report FILE] -- COMMAND...
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Options {
  int rows = 25;
  int columns = 80;
  int timeoutSeconds = 120;
  std::string report;
  std::vector<std::string> command;
};

[[noreturn]] void usage(const char* why) {
  std::fprintf(stderr, "wine_console_run: %s\n", why);
  std::exit(2);
}

Options parse(int argc, char** argv) {
  Options options;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") break;
    if (i + 1 >= argc) usage("an option without its value");
    if (arg == "--rows") {
      options.rows = std::atoi(argv[++i]);
    } else if (arg == "--columns") {
      options.columns = std::atoi(argv[++i]);
    } else if (arg == "--timeout") {
      options.timeoutSeconds = std::atoi(argv[++i]);
    } else if (arg == "--report") {
      options.report = argv[++i];
    } else {
      usage("unknown option");
    }
  }
  for (++i; i < argc; ++i) options.command.emplace_back(argv[i]);
  if (options.command.empty()) usage("no command after --");
  return options;
}

// Runs between fork and exec: async-signal-safe calls only.
[[noreturn]] void runChild(int slave, char** argv) {
  if (login_tty(slave) != 0) _exit(126);  // a session of its own, the pty its terminal
  execvp(argv[0], argv);
  const char message[] = "wine_console_run: exec failed\n";
  [[maybe_unused]] ssize_t ignored = write(STDERR_FILENO, message, sizeof message - 1);
  _exit(127);
}

// Wine must not reach for a display: the console is the pty.
void prepareEnvironment() {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  setenv("WINEDEBUG", "-all", 0);
}

void printReport(const std::string& path) {
  if (path.empty()) return;
  std::ifstream report(path);
  if (!report) {
    std::cout << "wine_console_run: the program wrote no report (" << path << ")\n";
    return;
  }
  std::cout << report.rdbuf() << std::flush;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  if (!options.report.empty()) std::remove(options.report.c_str());
  prepareEnvironment();

  int master = -1;
  int slave = -1;
  winsize size{static_cast<unsigned short>(options.rows),
               static_cast<unsigned short>(options.columns), 0, 0};
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    std::perror("wine_console_run: openpty");
    return 2;
  }
  std::vector<char*> childArgv;
  std::vector<std::string> command = options.command;
  for (std::string& arg : command) childArgv.push_back(arg.data());
  childArgv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("wine_console_run: fork");
    return 2;
  }
  if (pid == 0) {
    close(master);
    runChild(slave, childArgv.data());
  }
  close(slave);
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

  // The console's output is drained so that the program never blocks on a full pty.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      printReport(options.report);
      std::cout << "wine_console_run: " << options.command.back() << " did not end within "
                << options.timeoutSeconds << " s and was killed\n";
      return 124;
    }
    pollfd output{master, POLLIN, 0};
    if (poll(&output, 1, 50) > 0) {
      char bytes[4096];
      while (read(master, bytes, sizeof bytes) > 0) {
      }
    }
  }
  close(master);
  printReport(options.report);
  if (WIFSIGNALED(status)) {
    std::cout << "wine_console_run: killed by signal " << WTERMSIG(status) << '\n';
    return 125;
  }
  return WEXITSTATUS(status);
}
