// Summary figures of a set of measurements, the spread of a difference between two sets, and the
// order in which two things measured side by side take their turns.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <random>
#include <vector>

namespace rt::bench {

struct Summary {
  std::size_t count = 0;
  double mean = 0, median = 0, p95 = 0, max = 0;
};

inline Summary summarize(std::vector<double> values) {
  Summary summary;
  summary.count = values.size();
  if (values.empty()) return summary;
  std::sort(values.begin(), values.end());
  summary.mean = std::accumulate(values.begin(), values.end(), 0.0) / values.size();
  summary.median = values[values.size() / 2];
  summary.p95 = values[std::min(values.size() - 1,
                                static_cast<std::size_t>(std::ceil(values.size() * 0.95)) - 1)];
  summary.max = values.back();
  return summary;
}

inline void printSummary(const char* label, const Summary& s, const char* unit) {
  std::printf("  %-44s n=%-4zu mean %8.3f  median %8.3f  p95 %8.3f  max %8.3f %s\n", label, s.count,
              s.mean, s.median, s.p95, s.max, unit);
}

struct Interval {
  double low = 0, high = 0;
};

// Where 95 % of the difference median(first) - median(second) falls when the trials of each are
// drawn again at random (with replacement), 2000 times over: the spread of that difference.
inline Interval medianDifferenceInterval(const std::vector<double>& first,
                                         const std::vector<double>& second) {
  if (first.empty() || second.empty()) return {};
  std::mt19937 generator(20261227);
  const auto resampledMedian = [&generator](const std::vector<double>& values) {
    std::uniform_int_distribution<std::size_t> pick(0, values.size() - 1);
    std::vector<double> drawn(values.size());
    for (double& value : drawn) value = values[pick(generator)];
    const auto middle = drawn.begin() + static_cast<std::ptrdiff_t>(drawn.size() / 2);
    std::nth_element(drawn.begin(), middle, drawn.end());
    return *middle;
  };
  constexpr int draws = 2000;
  std::vector<double> differences(draws);
  for (double& difference : differences) {
    difference = resampledMedian(first) - resampledMedian(second);
  }
  std::sort(differences.begin(), differences.end());
  return {differences[draws / 40], differences[draws - 1 - draws / 40]};
}

// One trial of two things measured side by side: the program first in even trials, the reference
// first in odd ones, so that neither always finds the machine as the other left it.
template <class Program, class Reference>
void inTurn(int trial, const Program& program, const Reference& reference) {
  if (trial % 2 == 0) program();
  reference();
  if (trial % 2 == 1) program();
}

}  // namespace rt::bench
