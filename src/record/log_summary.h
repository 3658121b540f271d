// The summary of a log, level by level: how many tests, how they ended, and figures over the
// measured reactions (those that showed a time), both as shown and as precisely measured.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "log_columns.h"
#include "test_levels.h"

namespace rt {

struct Figures {
  std::size_t count = 0;
  double mean = 0;
  double median = 0;  // the mean of the middle two for an even count
  double best = 0;
  double worst = 0;
  std::optional<double> deviation;  // sample standard deviation (n - 1); none for one value
};
Figures figuresOf(std::vector<double> values);  // at least one value

struct LevelSummary {
  int level = 0;
  int tests = 0;
  int cheating = 0;
  int tooLong = 0;
  int right = 0;
  int wrong = 0;
  int another = 0;
  // In milliseconds, over the measured reactions, in the log's order.
  std::vector<double> shown;
  std::vector<double> precise;
};
std::array<LevelSummary, testLevelCount> summarizeLog(const std::vector<LogEntry>& entries);

// One bar of the histogram: the bins of 20 ms from the fastest reaction's to the slowest's, with
// one bin each for everything below 0 ms and from 1000 ms on.
struct HistogramBin {
  std::string label;  // "200-220 ms", "below 0 ms", "1000 ms and more"
  int count = 0;
};
std::vector<HistogramBin> histogramOf(const std::vector<double>& milliseconds);

// The summary as --stats prints it.
std::string summaryText(const std::array<LevelSummary, testLevelCount>& levels);

}  // namespace rt
