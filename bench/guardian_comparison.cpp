#include "bench/guardian_comparison.h"

#include <signal.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "bench/process_usage.h"
#include "bench/reaction_driver.h"
#include "bench/stats.h"

namespace rt::bench {

namespace {

using namespace std::chrono_literals;

// What one program gave over its share of the runs.
struct Figures {
  std::vector<double> echoUs, roundTripUs, writes, bytes, unexplainedMs;

  void add(const ReactionRun& run) {
    roundTripUs.push_back(run.shiftToStimulusUs);
    writes.push_back(static_cast<double>(run.stimulusWrites));
    bytes.push_back(static_cast<double>(run.stimulusBytes));
    unexplainedMs.push_back(std::fabs(run.reportedMs - run.perfectMs));
  }
  void clearRuns() { roundTripUs.clear(), writes.clear(), bytes.clear(), unexplainedMs.clear(); }
};

void printPair(const char* what, const std::vector<double>& with,
               const std::vector<double>& without, const char* unit) {
  std::printf("  %s\n", what);
  printSummary("  with the guardian", summarize(with), unit);
  printSummary("  without it", summarize(without), unit);
}

}  // namespace

void compareWithoutGuardian(const std::string& binary, int runs, const std::string& levels) {
  std::printf("With the guardian and without it (killed at the menu), turn about:\n");
  ReactionDriver with(binary);
  ReactionDriver without(binary);
  if (!with.reachMenu() || !without.reachMenu()) {
    std::printf("  a program did not reach its menu\n");
    return;
  }
  const pid_t guardian = e2e::guardianOf(with.pid());
  const pid_t killed = e2e::guardianOf(without.pid());
  if (guardian == 0 || killed == 0) {
    std::printf("  a program has no guardian\n");
    return;
  }
  kill(killed, SIGKILL);
  while (e2e::running(killed)) std::this_thread::sleep_for(1ms);
  const long wakeUps = e2e::voluntaryWakeUps(guardian);
  Figures a, b;
  for (int i = 0; i < 300; ++i) {
    if (i % 50 == 49) with.clearInput(), without.clearInput();
    a.echoUs.push_back(with.echoRoundTripUs('x'));
    b.echoUs.push_back(without.echoRoundTripUs('x'));
    std::this_thread::sleep_for(2ms);
  }
  with.clearInput(), without.clearInput();
  printPair("key -> line editor echo (300 each)", a.echoUs, b.echoUs, "us");
  std::mt19937 generator(20261226);
  std::uniform_real_distribution<double> delays(150.0, 900.0);
  for (int level = 1; level <= 3; ++level) {
    if (levels.find(static_cast<char>('0' + level)) == std::string::npos) continue;
    std::printf(" Level %d (%d runs each)\n", level, runs);
    a.clearRuns(), b.clearRuns();
    for (int i = 0; i < runs; ++i) {
      const double delay = delays(generator);
      // A run that gave no report is left out, and its program brought back to the menu.
      for (auto [driver, figures] : {std::pair{&with, &a}, std::pair{&without, &b}}) {
        if (const auto run = driver->runLevel(level, delay)) {
          figures->add(*run);
        } else if (!driver->reachMenu()) {
          std::printf("  a program did not come back to its menu\n");
          return;
        }
      }
    }
    printPair("Shift press out -> stimulus in", a.roundTripUs, b.roundTripUs, "us");
    printPair("writes of the stimulus", a.writes, b.writes, "");
    printPair("bytes written for the stimulus", a.bytes, b.bytes, "B");
    printPair("|reported - perfect program|", a.unexplainedMs, b.unexplainedMs, "ms");
  }
  std::printf("  the guardian's wake-ups meanwhile            %8ld\n",
              e2e::voluntaryWakeUps(guardian) - wakeUps);
}

}  // namespace rt::bench
