// What the runs of one level add up to: the reported times against the harness's own
// measurement and against a perfect program's, the latency of the stimulus, its writes and the
// bytes of the level's pictures, and with a log its precise times against the harness's.
#pragma once

#include <optional>
#include <vector>

#include "bench/reaction_driver.h"

namespace rt::bench {

class LevelAccuracy {
 public:
  // Prints the run at once when its report is off a perfect program's, with why where the clock
  // explains it.
  void add(int index, const ReactionRun& run, std::optional<double> logPreciseMs);
  void print() const;

 private:
  std::vector<double> error_, unexplained_, roundTrip_, readBytes_, writes_, writtenBytes_;
  std::vector<double> blankBytes_, stimulusBytes_, reportBytes_, logError_;
  double signedError_ = 0;
  double signedLogError_ = 0;
  int off_ = 0;
  int explained_ = 0;
};

}  // namespace rt::bench
