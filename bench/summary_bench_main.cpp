// The time and memory of --stats on a large log, side by side with a reference that does the
// least a streaming summary must: each trial runs both, in turn, the first of them alternating.
//   reaction_summary_bench [--binary PATH] [--reference PATH] [--lines N] [--trials N]
//                          [--fixture FILE]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/log_fixture.h"
#include "bench/stats.h"

extern char** environ;

namespace rt::bench {
namespace {

struct Trial {
  double seconds = 0;
  long peakKiB = 0;
  int status = -1;
};

// Runs argv with its output thrown away; its wall time and peak resident memory.
Trial timed(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  Trial trial;
  const auto started = std::chrono::steady_clock::now();
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    trial.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    trial.peakKiB = usage.ru_maxrss;
    trial.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  return trial;
}

void printRow(const char* label, const std::vector<Trial>& trials) {
  std::vector<double> seconds, memory;
  for (const Trial& trial : trials) {
    seconds.push_back(trial.seconds * 1000.0);
    memory.push_back(static_cast<double>(trial.peakKiB) / 1024.0);
  }
  const Summary time = summarize(seconds);
  const Summary peak = summarize(memory);
  std::printf("  %-36s time median %8.1f ms, max %8.1f ms; peak resident %6.1f MiB\n", label,
              time.median, time.max, peak.max);
}

double medianSeconds(const std::vector<Trial>& trials) {
  std::vector<double> seconds;
  for (const Trial& trial : trials) seconds.push_back(trial.seconds);
  return summarize(seconds).median;
}

long peakKiB(const std::vector<Trial>& trials) {
  long peak = 0;
  for (const Trial& trial : trials) peak = std::max(peak, trial.peakKiB);
  return peak;
}

}  // namespace
}  // namespace rt::bench

int main(int argc, char** argv) {
  std::string binary = "build/reaction-test";
  std::string reference = "build/bench/summary_reference";
  std::string fixture = "build/bench/summary-log.csv";
  long lines = 1'000'000;
  int trials = 7;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--binary") == 0) binary = argv[i + 1];
    if (std::strcmp(argv[i], "--reference") == 0) reference = argv[i + 1];
    if (std::strcmp(argv[i], "--fixture") == 0) fixture = argv[i + 1];
    if (std::strcmp(argv[i], "--lines") == 0) lines = std::atol(argv[i + 1]);
    if (std::strcmp(argv[i], "--trials") == 0) trials = std::atoi(argv[i + 1]);
  }
  if (!rt::bench::writeLogFixture(fixture, lines, 20261226)) {
    std::printf("cannot write %s\n", fixture.c_str());
    return 1;
  }
  struct stat size {};
  stat(fixture.c_str(), &size);
  std::printf("The summary (--stats) of a log of %ld lines (%.1f MB), %d trials side by side:\n",
              lines, static_cast<double>(size.st_size) / 1e6, trials);
  std::vector<rt::bench::Trial> program, streaming;
  const auto runProgram = [&] {
    program.push_back(rt::bench::timed({binary, "--stats", fixture}));
  };
  const auto runReference = [&] { streaming.push_back(rt::bench::timed({reference, fixture})); };
  for (int trial = 0; trial < trials; ++trial) {
    rt::bench::inTurn(trial, runProgram, runReference);
    if (program.back().status != 0 || streaming.back().status != 0) {
      std::printf("  a run failed: --stats ended with %d, the reference with %d\n",
                  program.back().status, streaming.back().status);
      return 1;
    }
  }
  rt::bench::printRow("reaction-test --stats", program);
  rt::bench::printRow("reference streaming summary", streaming);
  std::printf("  ratio to the reference: time of the medians %.2f, peak memory %.2f\n",
              rt::bench::medianSeconds(program) / rt::bench::medianSeconds(streaming),
              static_cast<double>(rt::bench::peakKiB(program)) /
                  static_cast<double>(rt::bench::peakKiB(streaming)));
}
