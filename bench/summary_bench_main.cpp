// The time and memory of --stats on a large log, side by side with a reference that does the
// same work as fast as plain C++ does it: each trial runs both, in turn, the first of them
// alternating. Before the trials, both run once with their output kept, and the two outputs must
// be the same text (but for the name each gives itself in its messages): neither is timed doing
// less than the other.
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
#include <fstream>
#include <iterator>
#include <sstream>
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

// Runs argv with its output into those files (thrown away by default); its wall time and peak
// resident memory.
Trial timed(const std::vector<std::string>& argv, const std::string& out = "/dev/null",
            const std::string& err = "/dev/null") {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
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

std::string contentsOf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Each line without the name its writer gives itself before the first ": ".
std::string withoutNames(const std::string& text) {
  std::istringstream lines(text);
  std::string line, rest;
  while (std::getline(lines, line)) rest += line.substr(line.find(": ") + 1) + "\n";
  return rest;
}

// Runs both once with their output kept: true when they print the same summary and the same
// messages, and end alike.
bool sameOutput(const std::vector<std::string>& program, const std::vector<std::string>& reference,
                const std::string& base) {
  const Trial ofProgram = timed(program, base + ".program-out", base + ".program-err");
  const Trial ofReference = timed(reference, base + ".reference-out", base + ".reference-err");
  const std::string out = contentsOf(base + ".program-out");
  const bool same = ofProgram.status == ofReference.status &&
                    out == contentsOf(base + ".reference-out") &&
                    withoutNames(contentsOf(base + ".program-err")) ==
                        withoutNames(contentsOf(base + ".reference-err"));
  std::printf("  the same output from both (%zu bytes of summary, ended with %d): %s\n", out.size(),
              ofProgram.status, same ? "yes" : "NO");
  return same;
}

// The trials' wall times in milliseconds.
Summary timeOf(const std::vector<Trial>& trials) {
  std::vector<double> milliseconds;
  for (const Trial& trial : trials) milliseconds.push_back(trial.seconds * 1000.0);
  return summarize(milliseconds);
}

long peakKiB(const std::vector<Trial>& trials) {
  long peak = 0;
  for (const Trial& trial : trials) peak = std::max(peak, trial.peakKiB);
  return peak;
}

void printRow(const char* label, const std::vector<Trial>& trials) {
  const Summary time = timeOf(trials);
  std::printf("  %-24s time median %7.1f ms, p95 %7.1f ms, max %7.1f ms; peak resident %5.1f MiB\n",
              label, time.median, time.p95, time.max, static_cast<double>(peakKiB(trials)) / 1024);
}

}  // namespace
}  // namespace rt::bench

int main(int argc, char** argv) {
  std::string binary = "build/reaction-test";
  std::string reference = "build/bench/summary_reference";
  std::string fixture = "build/bench/summary-log.csv";
  long lines = 1'000'000;
  int trials = 120;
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
  // The load says how busy the machine was: the trials in turn keep the ratio fair, not the
  // times themselves.
  double load = 0;
  getloadavg(&load, 1);
  std::printf(
      "The summary (--stats) of a log of %ld lines (%.1f MB), %d trials side by side, load %.1f:\n",
      lines, static_cast<double>(size.st_size) / 1e6, trials, load);
  const std::vector<std::string> programRun = {binary, "--stats", fixture};
  const std::vector<std::string> referenceRun = {reference, fixture};
  if (!rt::bench::sameOutput(programRun, referenceRun, fixture)) {
    std::printf("  the outputs differ: compare %s.program-out and %s.reference-out, and -err\n",
                fixture.c_str(), fixture.c_str());
    return 1;
  }
  std::vector<rt::bench::Trial> program, streaming;
  const auto runProgram = [&] { program.push_back(rt::bench::timed(programRun)); };
  const auto runReference = [&] { streaming.push_back(rt::bench::timed(referenceRun)); };
  for (int trial = 0; trial < trials; ++trial) {
    rt::bench::inTurn(trial, runProgram, runReference);
    if (program.back().status != 0 || streaming.back().status != 0) {
      std::printf("  a run failed: --stats ended with %d, the reference with %d\n",
                  program.back().status, streaming.back().status);
      return 1;
    }
  }
  rt::bench::printRow("reaction-test --stats", program);
  rt::bench::printRow("reference summary", streaming);
  const rt::bench::Summary ours = rt::bench::timeOf(program);
  const rt::bench::Summary theirs = rt::bench::timeOf(streaming);
  std::printf("  ratio to the reference: median time %.2f, p95 %.2f, peak memory %.2f\n",
              ours.median / theirs.median, ours.p95 / theirs.p95,
              static_cast<double>(rt::bench::peakKiB(program)) /
                  static_cast<double>(rt::bench::peakKiB(streaming)));
}
