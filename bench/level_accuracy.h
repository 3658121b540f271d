// What the runs of one level add up to: the reported times against the harness's own
// measurement and against a perfect program's, the latency of the stimulus, its writes and the
// bytes of the level's pictures, and with a log its precise times against the harness's.
#pragma once

#include <optional>
#include <vector>

#include "bench/reaction_driver.h"

namespace rt::bench {

// What the log says of a run: its precise time and whether it is marked disturbed.
struct LoggedRun {
  double preciseMs = 0;
  bool disturbed = false;
};

// How far the log's precise time may lie from the harness's own measurement of the run before
// it counts as off: the program's bound on a held-back call.
inline constexpr double logOffMs = 1.0;

class LevelAccuracy {
 public:
  // Prints the run at once when its report is off a perfect program's, with why where the clock
  // explains it.
  // A run whose log line is off the harness by more than logOffMs, or marked, is printed too.
  void add(int index, const ReactionRun& run, std::optional<LoggedRun> logged);
  void print() const;

 private:
  std::vector<double> error_, unexplained_, roundTrip_, readBytes_, writes_, writtenBytes_;
  std::vector<double> blankBytes_, stimulusBytes_, reportBytes_, logError_;
  double signedError_ = 0;
  double signedLogError_ = 0;
  std::vector<double> unmarkedLogError_, markedLogError_;
  int off_ = 0;
  int explained_ = 0;
  int logOff_ = 0;           // log lines off the harness by more than logOffMs
  int logOffMarked_ = 0;     // of them marked disturbed
  int markedWithin_ = 0;     // marked, yet within logOffMs
  int harnessHeldBack_ = 0;  // off and unmarked while the harness was held back itself
};

}  // namespace rt::bench
