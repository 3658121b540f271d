// The summary of a log, level by level: how many tests, how they ended, and figures over the
// measured reactions (those that showed a time), both as shown and as precisely measured.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "log_columns.h"
#include "test_levels.h"

namespace rt {

// In milliseconds.
struct Figures {
  std::size_t count = 0;
  double mean = 0;
  double median = 0;  // the mean of the middle two for an even count
  double best = 0;
  double worst = 0;
  std::optional<double> deviation;  // sample standard deviation (n - 1); none for one value
};
// Over at least one value: shown times in whole milliseconds, precise ones in microseconds. The
// median is found by selection, which leaves the values in an order of its own.
Figures figuresOfShown(std::vector<int>& milliseconds);
Figures figuresOfPrecise(std::vector<long long>& micros);

struct LevelSummary {
  int level = 0;
  int tests = 0;
  int cheating = 0;
  int tooLong = 0;
  int right = 0;
  int wrong = 0;
  int another = 0;
  // Tests the machine disturbed (the record's mark): counted, and kept out of the figures.
  int disturbed = 0;
  // Over the measured reactions, in the log's order: all a summary keeps of a line.
  std::vector<int> shownMilliseconds;
  std::vector<long long> preciseMicros;
};
using LogSummary = std::array<LevelSummary, testLevelCount>;  // in the order of the levels' table

// A summary is built one line at a time, so the log need never be held whole.
LogSummary emptySummary();
void addToSummary(LogSummary& summary, const LogEntry& entry);
// One line of a log as it is read, its line end's CR left off: the header (with or without the
// disturbed column), a test now in the summary, or a line that cannot be read.
enum class LogLine { header, test, unreadable };
LogLine addLogLine(LogSummary& summary, std::string_view line);
LogSummary summarizeLog(const std::vector<LogEntry>& entries);

// One bar of the histogram: the bins of 20 ms from the fastest reaction's to the slowest's, with
// one bin each for everything below 0 ms and from 1000 ms on.
struct HistogramBin {
  std::string label;  // "200-220 ms", "below 0 ms", "1000 ms and more"
  int count = 0;
};
std::vector<HistogramBin> histogramOf(const std::vector<long long>& micros);

// The summary as --stats prints it; the figures reorder the values they are taken over.
std::string summaryText(LogSummary levels);

}  // namespace rt
