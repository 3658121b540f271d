/*
 * Turns log lines into counts and measured times for each level, and those into the text of a
 * summary. A caller starts from emptySummary, feeds lines through addLogLine or ready entries
 * through addToSummary, and hands the result to summaryText, which works out figures and
 * histograms only then. For each level the shown and the precise times sit in two vectors that
 * grow together. Taking the figures reorders both, which the histogram does not mind because it
 * only counts.
 */
#include "log_summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace rt {

namespace {

constexpr int binMilliseconds = 20;
// Has to stay a multiple of binMilliseconds: histogramOf sizes its counters by the quotient (50),
// and with a remainder a value just under the limit would index past the last one.
constexpr int binnedUpTo = 1000;  // from here on, one bin
constexpr std::size_t longestBar = 40;

std::string counted(long count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string figureRow(const char* label, const Figures& figures) {
  char row[128];
  const std::string deviation = [&] {
    if (!figures.deviation) return std::string("-");
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", *figures.deviation);
    return std::string(text);
  }();
  // The column widths are those of the heading in levelText; change both together.
  std::snprintf(row, sizeof row, "  %-22s%10.3f%10.3f%10.3f%10.3f%10s\n", label, figures.mean,
                figures.median, figures.best, figures.worst, deviation.c_str());
  return row;
}

std::string histogramText(const std::vector<HistogramBin>& bins) {
  int most = 0;
  std::size_t widest = 0;
  for (const HistogramBin& bin : bins) {
    most = std::max(most, bin.count);
    widest = std::max(widest, bin.label.size());
  }
  std::string text;
  for (const HistogramBin& bin : bins) {
    // One mark a reaction, shortened to the longest bar when there are more.
    std::size_t marks = static_cast<std::size_t>(bin.count);
    // Rounding up keeps a mark for every bin that holds a reaction: with 80 in the fullest, a
    // count of 1 gives 0.5, so one mark, and 80 gives 40.
    if (most > static_cast<int>(longestBar)) {
      marks =
          static_cast<std::size_t>(std::ceil(bin.count * static_cast<double>(longestBar) / most));
    }
    const std::size_t barWidth = std::min<std::size_t>(static_cast<std::size_t>(most), longestBar);
    std::string bar(marks, '#');
    // Marks never exceed the bar width, so this only pads, and the counts line up behind the bars.
    bar.resize(barWidth, ' ');
    std::string label(widest - bin.label.size(), ' ');
    label += bin.label;
    text += "    " + label + "  " + bar + " " + std::to_string(bin.count) + "\n";
  }
  return text;
}

std::string levelText(LevelSummary& level) {
  std::string text = "Level " + std::to_string(level.level) + ": ";
  if (level.tests == 0) return text + "no tests\n";
  text += counted(level.tests, "test", "tests") + ", " +
          counted(level.cheating, "cheating notice", "cheating notices") + ", " +
          std::to_string(level.tooLong) + " too long to measure\n";
  const TestLevel* const kind = testLevelNumbered(level.level);
  if (kind != nullptr && kind->judgesKey) {
    text += "  right " + std::to_string(level.right) + ", wrong " + std::to_string(level.wrong) +
            ", another " + std::to_string(level.another) + "\n";
  }
  if (level.disturbed > 0) {
    text += "  " + counted(level.disturbed, "test", "tests") + " disturbed by the machine, " +
            "left out of the figures\n";
  }
  // The figures need at least one value. This check covers the precise times too, since
  // addToSummary adds to both vectors or to neither.
  if (level.shownMilliseconds.empty()) return text + "  no measured reactions\n";
  char heading[128];
  std::snprintf(heading, sizeof heading, "  %-22s%10s%10s%10s%10s%10s\n",
                counted(static_cast<long>(level.shownMilliseconds.size()), "measured reaction",
                        "measured reactions")
                    .c_str(),
                "mean", "median", "best", "worst", "std dev");
  text += heading;
  text += figureRow("shown time (ms)", figuresOfShown(level.shownMilliseconds));
  text += figureRow("precise time (ms)", figuresOfPrecise(level.preciseMicros));
  text += "  precise time in 20 ms bins:\n";
  return text + histogramText(histogramOf(level.preciseMicros));
}

// The figures of values in whole units: milliseconds for the shown times, microseconds for the
// precise ones. The sum is taken over the whole units, which a double adds exactly up to 2^53
// (285 years in microseconds), so the mean does not depend on the order of the values.
template <typename Whole>
Figures figuresOver(std::vector<Whole>& values, double unitsPerMillisecond) {
  const auto millisecondsOf = [unitsPerMillisecond](Whole value) {
    return static_cast<double>(value) / unitsPerMillisecond;
  };
  Figures figures;
  // With no values the mean would be 0/0 and the median would be read from past the end, so
  // callers check for that first.
  const std::size_t n = values.size();
  figures.count = n;
  double sum = 0;
  for (Whole value : values) sum += static_cast<double>(value);
  figures.mean = sum / unitsPerMillisecond / static_cast<double>(n);
  if (n > 1) {
    double squares = 0;
    for (Whole value : values) {
      const double difference = millisecondsOf(value) - figures.mean;
      squares += difference * difference;
    }
    // For 250 and 270 ms the mean is 260, the squares add up to 200, and dividing by n - 1 = 1
    // gives 14.142.
    figures.deviation = std::sqrt(squares / static_cast<double>(n - 1));
  }
  // For an even count this is the upper of the middle two: among 310, 250, 290, 270 it is 290, the
  // largest value before it is 270, and the median is 280.
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(n / 2);
  std::nth_element(values.begin(), middle, values.end());
  figures.median = millisecondsOf(*middle);
  if (n % 2 == 0) {
    // The lower middle is the largest of the values that selection put before the upper one.
    figures.median =
        (millisecondsOf(*std::max_element(values.begin(), middle)) + figures.median) / 2;
  }
  const auto [best, worst] = std::minmax_element(values.begin(), values.end());
  figures.best = millisecondsOf(*best);
  figures.worst = millisecondsOf(*worst);
  return figures;
}

}  // namespace

Figures figuresOfShown(std::vector<int>& milliseconds) { return figuresOver(milliseconds, 1); }
Figures figuresOfPrecise(std::vector<long long>& micros) { return figuresOver(micros, 1000); }

LogSummary emptySummary() {
  LogSummary levels;
  // The levels' table gives the numbers. addToSummary finds a level at its number less one, so the
  // table has to count from 1 without gaps.
  for (std::size_t at = 0; at < levels.size(); ++at) levels[at].level = testLevels[at].number;
  return levels;
}

void addToSummary(LogSummary& summary, const LogEntry& entry) {
  // The level is not checked here: it must be from 1 to the number of levels, as 0 would wrap
  // round to a huge index.
  LevelSummary& level = summary[static_cast<std::size_t>(entry.level - 1)];
  ++level.tests;
  switch (entry.outcome) {
    case TestOutcome::anyKey:
      break;
    case TestOutcome::right:
      ++level.right;
      break;
    case TestOutcome::wrong:
      ++level.wrong;
      break;
    case TestOutcome::another:
      ++level.another;
      break;
    case TestOutcome::cheating:
      ++level.cheating;
      break;
    case TestOutcome::tooLong:
      ++level.tooLong;
      break;
  }
  level.disturbed += entry.disturbed;
  // Both times go in together or not at all, so a level's two rows of figures are taken over the
  // same tests.
  if (entry.shownMilliseconds && !entry.disturbed) {
    level.shownMilliseconds.push_back(*entry.shownMilliseconds);
    level.preciseMicros.push_back(entry.preciseMicros);
  }
}

LogLine addLogLine(LogSummary& summary, std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  // A header is no test's line: looked for only where the line is none.
  const std::optional<LogEntry> entry = readLogLine(line);
  if (entry) {
    addToSummary(summary, *entry);
    return LogLine::test;
  }
  return line == logHeader || line == logHeaderWithoutMark ? LogLine::header : LogLine::unreadable;
}

LogSummary summarizeLog(const std::vector<LogEntry>& entries) {
  LogSummary summary = emptySummary();
  for (const LogEntry& entry : entries) addToSummary(summary, entry);
  return summary;
}

std::vector<HistogramBin> histogramOf(const std::vector<long long>& micros) {
  constexpr long long microsPerBin = binMilliseconds * 1000LL;
  int below = 0;
  int over = 0;
  std::vector<int> counts(binnedUpTo / binMilliseconds, 0);
  for (long long value : micros) {
    // Negative values are sorted out before the division, which rounds towards zero: -5000 / 20000
    // is 0 and would count as 0-20 ms.
    if (value < 0) {
      ++below;
    } else if (value >= binnedUpTo * 1000LL) {
      ++over;
    } else {
      // 254300 microseconds / 20000 is 12, the bin labelled 240-260 ms.
      ++counts[static_cast<std::size_t>(value / microsPerBin)];
    }
  }
  std::vector<HistogramBin> bins;
  if (below > 0) bins.push_back({"below 0 ms", below});
  const auto occupied = [](int count) { return count > 0; };
  const auto first = std::find_if(counts.begin(), counts.end(), occupied);
  if (first != counts.end()) {
    // The base of the reverse search is one past the last occupied bin. Empty bins between the
    // first and last stay as zero bars, so a gap in the times remains visible.
    const auto last = std::find_if(counts.rbegin(), counts.rend(), occupied).base();
    for (auto bin = first; bin != last; ++bin) {
      const int from = static_cast<int>(bin - counts.begin()) * binMilliseconds;
      bins.push_back(
          {std::to_string(from) + "-" + std::to_string(from + binMilliseconds) + " ms", *bin});
    }
  }
  if (over > 0) bins.push_back({std::to_string(binnedUpTo) + " ms and more", over});
  return bins;
}

// Takes its own copy, because levelText reorders the times; a caller that is done with its summary
// can move it in.
std::string summaryText(LogSummary levels) {
  std::string text;
  for (LevelSummary& level : levels) {
    if (!text.empty()) text += "\n";
    text += levelText(level);
  }
  return text;
}

}  // namespace rt
