/*
 * Isolates the cost as a difference of differences: two instances go through the same trials side
 * by side, first as started and then with B's guardian killed, and the shift in the median of B -
 * A is the estimate. A pair is started, checked with ready(), measured into one Phase, stripped of
 * B's guardian and measured into a second Phase. The kill cannot be undone, so the phase with both
 * guardians has to come first and the next measure needs a new pair.
 */
#include "bench/guardian_comparison.h"

#include <signal.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "bench/process_usage.h"
#include "bench/reaction_driver.h"
#include "bench/stats.h"

namespace rt::bench {

namespace {

using namespace std::chrono_literals;

constexpr int echoTrials = 300;

// What one instance gave over its share of the runs.
struct Figures {
  // One entry a run, so the same index is the same run in all four. They can hold a run that Phase
  // leaves out, because they are filled before it is known whether the other instance gave a
  // result too.
  std::vector<double> roundTripUs, writes, bytes, unexplainedMs;

  void add(const ReactionRun& run) {
    roundTripUs.push_back(run.shiftToStimulusUs);
    writes.push_back(static_cast<double>(run.stimulusWrites));
    bytes.push_back(static_cast<double>(run.stimulusBytes));
    // The plain distance, with no allowance for a clock boundary inside the path; LevelAccuracy
    // enters such explained runs as 0.
    unexplainedMs.push_back(std::fabs(run.reportedMs - run.perfectMs));
  }
};

// One phase of a measure: each instance's figures, and B - A trial by trial.
struct Phase {
  std::vector<double> a, b, differences;
  int lost = 0;

  // A and B one after the other, A first in even trials and B first in odd ones. A trial in
  // which either gave nothing is left out of both.
  void trial(int number, const std::function<std::optional<double>()>& measureA,
             const std::function<std::optional<double>()>& measureB) {
    std::optional<double> fromA, fromB;
    inTurn(
        number, [&] { fromA = measureA(); }, [&] { fromB = measureB(); });
    // Dropping the whole trial keeps the three vectors the same length, with one index standing
    // for one trial in all of them.
    if (!fromA || !fromB) {
      ++lost;
      return;
    }
    a.push_back(*fromA), b.push_back(*fromB), differences.push_back(*fromB - *fromA);
  }
};

void printPhase(const char* title, const char* bLabel, const Phase& phase, const char* unit) {
  std::printf("   %s\n", title);
  printSummary("  A, with its guardian", summarize(phase.a), unit);
  printSummary(bLabel, summarize(phase.b), unit);
  printSummary("  B - A, trial by trial", summarize(phase.differences), unit);
  if (phase.lost > 0) std::printf("    %d trials gave nothing and are left out\n", phase.lost);
}

// The guardian's cost: how much B - A grew when B lost its guardian, negated (a cost slows the
// instance that has it).
void printEstimate(const Phase& withBoth, const Phase& withoutB, const char* unit) {
  // Medians of the paired differences, not a difference between the medians of A and B. With B - A
  // at +5 us while both have guardians and -3 us after the kill, the cost is 5 - (-3) = +8 us:
  // positive means the guardian slows its instance.
  const double cost =
      summarize(withBoth.differences).median - summarize(withoutB.differences).median;
  const Interval spread = medianDifferenceInterval(withBoth.differences, withoutB.differences);
  std::printf(
      "    the guardian's cost, (B - A) with it - (B - A) without it: median %+.1f %s, 95 %% "
      "between %+.1f and %+.1f %s (the trials resampled)\n",
      cost, unit, spread.low, spread.high, unit);
}

double echoUs(ReactionDriver& driver) {
  // The pauses on both sides keep the keys of the two instances apart, so that work left over from
  // one echo has time to finish before the next is timed.
  std::this_thread::sleep_for(1ms);
  const double us = driver.echoRoundTripUs('x');
  std::this_thread::sleep_for(1ms);
  return us;
}

Phase measureEchoes(ReactionDriver& a, ReactionDriver& b) {
  Phase phase;
  for (int i = 0; i < echoTrials; ++i) {
    // Each trial types an x into both line editors, so the lines are emptied before trials 49, 99
    // and so on up to 299. Clearing both together, outside the timed part, keeps the two lines
    // equally long.
    if (i % 50 == 49) a.clearInput(), b.clearInput();
    const auto echo = [](ReactionDriver& driver) {
      // The capture refers to the caller's a or b, not to the parameter of the outer lambda, so it
      // stays valid when Phase::trial calls it later.
      return [&driver]() -> std::optional<double> {
        const double us = echoUs(driver);
        // A negative time means there was no echo to measure; as nullopt it makes Phase drop the
        // trial, where the number itself would pull the median down.
        return us < 0 ? std::nullopt : std::optional<double>(us);
      };
    };
    phase.trial(i, echo(a), echo(b));
  }
  // The last clearing in the loop comes before trial 299 types its key, so one x is left; without
  // this the next phase would start on a line that is not empty.
  a.clearInput(), b.clearInput();
  return phase;
}

// `runs` runs of `level` each, turn about; a run that gave no report is left out, and its
// instance brought back to the menu. False if an instance did not come back.
bool measureLevel(ReactionDriver& a, ReactionDriver& b, int level, int runs,
                  std::mt19937& generator, Phase& phase, Figures& figuresA, Figures& figuresB) {
  std::uniform_real_distribution<double> delays(150.0, 900.0);
  bool back = true;
  const auto run = [&](ReactionDriver& driver, Figures& figures, double delay) {
    // The delay is copied in, while `back` is shared by the runs of both instances: if either
    // fails to return to its menu, the loop ends after the current trial.
    return [&driver, &figures, delay, &back, level]() -> std::optional<double> {
      if (const auto result = driver.runLevel(level, delay)) {
        figures.add(*result);
        return result->shiftToStimulusUs;
      }
      back = back && driver.reachMenu();
      return std::nullopt;
    };
  };
  for (int i = 0; i < runs && back; ++i) {
    // Drawn once a trial and used for both instances, so that the wait before the key cannot add
    // to the difference between them.
    const double delay = delays(generator);
    phase.trial(i, run(a, figuresA, delay), run(b, figuresB, delay));
  }
  return back;
}

void printPair(const char* what, const std::vector<double>& with,
               const std::vector<double>& without, const char* unit) {
  std::printf("   %s\n", what);
  printSummary("  A, with the guardian", summarize(with), unit);
  printSummary("  B, without it", summarize(without), unit);
}

// Two fresh instances at their menus, each with its guardian.
struct Instances {
  std::unique_ptr<ReactionDriver> a, b;
  // Both stay 0 if either instance misses its menu, which is how ready() learns that the
  // constructor gave up.
  pid_t guardianA = 0, guardianB = 0;

  explicit Instances(const std::string& binary)
      : a(std::make_unique<ReactionDriver>(binary)), b(std::make_unique<ReactionDriver>(binary)) {
    if (!a->reachMenu() || !b->reachMenu()) return;
    guardianA = e2e::guardianOf(a->pid());
    guardianB = e2e::guardianOf(b->pid());
  }
  // Must hold before killGuardianOfB() is called: kill() with a pid of 0 signals the caller's
  // whole process group, the harness included.
  bool ready() const { return guardianA != 0 && guardianB != 0; }
  // Kills B's guardian, which leaves B running as before.
  void killGuardianOfB() const {
    // kill() returns without waiting for the process to end, so the loop polls until it is gone;
    // otherwise the second phase could begin with the guardian still there.
    kill(guardianB, SIGKILL);
    while (e2e::running(guardianB)) std::this_thread::sleep_for(1ms);
  }
};

}  // namespace

void compareWithoutGuardian(const std::string& binary, int runs, const std::string& levels) {
  std::printf(
      "The guardian's cost: instances A and B, B - A trial by trial with both guardians, then "
      "with B's killed at the menu:\n");
  std::printf(
      "  how it controls: two instances differ in more than the guardian (where they run, what "
      "they met), so the cost\n  is the change in B - A when B's guardian goes, each measure on "
      "a fresh pair; in each trial A and B take\n  turns in going first\n");
  long wakeUps = 0;
  {
    Instances pair(binary);
    if (!pair.ready()) {
      std::printf("  an instance did not reach its menu, or has no guardian\n");
      return;
    }
    // Read at the menu, which leaves the guardian's start-up out of the count. A's guardian is not
    // killed, so this reading and the one after the second phase cover both phases.
    const long before = e2e::voluntaryWakeUps(pair.guardianA);
    std::printf("  key -> line editor echo, %d trials a phase\n", echoTrials);
    const Phase withBoth = measureEchoes(*pair.a, *pair.b);
    pair.killGuardianOfB();
    const Phase withoutB = measureEchoes(*pair.a, *pair.b);
    wakeUps += e2e::voluntaryWakeUps(pair.guardianA) - before;
    printPhase("both with their guardians", "  B, with its guardian", withBoth, "us");
    printPhase("B's guardian killed", "  B, without it", withoutB, "us");
    printEstimate(withBoth, withoutB, "us");
  }
  // A fixed seed, so the same levels and number of runs meet the same delays whenever the harness
  // is started. The second phase draws on from where the first stopped.
  std::mt19937 generator(20261226);
  for (int level = 1; level <= 3; ++level) {
    // Looks for the level's digit in the text: "13" measures levels 1 and 3 and starts no pair for
    // level 2.
    if (levels.find(static_cast<char>('0' + level)) == std::string::npos) continue;
    Instances pair(binary);
    if (!pair.ready()) {
      std::printf("  an instance did not reach its menu, or has no guardian\n");
      return;
    }
    const long before = e2e::voluntaryWakeUps(pair.guardianA);
    std::printf("  Level %d: Shift press out -> stimulus in, %d runs a phase\n", level, runs);
    Phase withBoth, withoutB;
    Figures figuresA, figuresB, firstA, firstB;
    bool back = measureLevel(*pair.a, *pair.b, level, runs, generator, withBoth, firstA, firstB);
    pair.killGuardianOfB();
    // The && skips the second phase when the first already lost an instance.
    back = back &&
           measureLevel(*pair.a, *pair.b, level, runs, generator, withoutB, figuresA, figuresB);
    if (!back) {
      std::printf("  an instance did not come back to its menu\n");
      return;
    }
    wakeUps += e2e::voluntaryWakeUps(pair.guardianA) - before;
    printPhase("both with their guardians", "  B, with its guardian", withBoth, "us");
    printPhase("B's guardian killed", "  B, without it", withoutB, "us");
    printEstimate(withBoth, withoutB, "us");
    printPair("second phase: writes of the stimulus", figuresA.writes, figuresB.writes, "");
    printPair("second phase: bytes written for the stimulus", figuresA.bytes, figuresB.bytes, "B");
    printPair("second phase: |reported - perfect program|", figuresA.unexplainedMs,
              figuresB.unexplainedMs, "ms");
  }
  std::printf("  A's guardians' wake-ups meanwhile                   %8ld\n", wakeUps);
}

}  // namespace rt::bench
