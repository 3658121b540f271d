// The figures of a summary and the text --stats prints, worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "log_summary.h"

namespace rt {
namespace {

// 1 to n in an order far from sorted: steps of 389 (prime to n) from the middle on, wrapping.
std::vector<int> scrambled(int n) {
  std::vector<int> values;
  for (int i = 0; i < n; ++i) values.push_back((n / 2 + i * 389) % n + 1);
  return values;
}

TEST(LogSummary, FiguresOverTheMeasuredReactions) {
  struct Case {
    std::vector<int> shownMs;
    double mean, median, best, worst;
    std::optional<double> deviation;
  };
  const Case cases[] = {
      // Mean 740 / 3 = 246.667; deviations -46.667, -6.667, 53.333; squares 2177.778 + 44.444
      // + 2844.444 = 5066.667, over n - 1 = 2 gives 2533.333, root 50.332.
      {{300, 200, 240}, 246.6667, 240, 200, 300, 50.3322},
      // An even count: the median is the mean of the middle two. Mean 262.5; squares 156.25 +
      // 5256.25 + 2756.25 + 18906.25 = 27075, / 3 = 9025, root 95.
      {{250, 190, 210, 400}, 262.5, 230, 190, 400, 95.0},
      {{400, 210, 190, 250}, 262.5, 230, 190, 400, 95.0},
      {{220, 220, 180, 220}, 210, 220, 180, 220, 20.0},  // squares 100 * 3 + 900, / 3, root 20
      {{512}, 512, 512, 512, 512, std::nullopt},         // one value: no deviation
      // 1 to n: mean and median (n + 1) / 2, deviation the root of n (n + 1) / 12.
      {scrambled(1001), 501, 501, 1, 1001, std::sqrt(1001.0 * 1002 / 12)},
      {scrambled(1000), 500.5, 500.5, 1, 1000, std::sqrt(1000.0 * 1001 / 12)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("case " + std::to_string(&c - cases));
    std::vector<int> values = c.shownMs;
    const Figures figures = figuresOfShown(values);
    EXPECT_EQ(figures.count, c.shownMs.size());
    EXPECT_NEAR(figures.mean, c.mean, 1e-4);
    EXPECT_EQ(figures.median, c.median);
    EXPECT_EQ(figures.best, c.best);
    EXPECT_EQ(figures.worst, c.worst);
    ASSERT_EQ(figures.deviation.has_value(), c.deviation.has_value());
    if (c.deviation) {
      EXPECT_NEAR(*figures.deviation, *c.deviation, 1e-4);
    }
  }
  // The precise times are microseconds: 201.5, 238.25 and 301 ms; the middle two of four.
  std::vector<long long> micros = {301'000, 201'500, 238'250};
  const Figures three = figuresOfPrecise(micros);
  EXPECT_NEAR(three.mean, 246.9167, 1e-4);
  EXPECT_EQ(three.median, 238.25);
  EXPECT_EQ(three.best, 201.5);
  EXPECT_EQ(three.worst, 301);
  micros = {512'501, -120, 512'500, 999'999};
  EXPECT_DOUBLE_EQ(figuresOfPrecise(micros).median, 512.5005);
}

TEST(LogSummary, TheHistogramRunsFromTheFastestBinToTheSlowest) {
  const auto labels = [](const std::vector<HistogramBin>& bins) {
    std::string text;
    for (const HistogramBin& bin : bins) text += bin.label + "=" + std::to_string(bin.count) + ";";
    return text;
  };
  EXPECT_EQ(labels(histogramOf({219'999, 200'000, 260'500, 279'999})),
            "200-220 ms=2;220-240 ms=0;240-260 ms=0;260-280 ms=2;");
  EXPECT_EQ(labels(histogramOf({0, 19'999})), "0-20 ms=2;");
  EXPECT_EQ(labels(histogramOf({-500, 980'000, 1'000'000, 31'000'000})),
            "below 0 ms=1;980-1000 ms=1;1000 ms and more=2;");
  EXPECT_EQ(labels(histogramOf({5'000'000})), "1000 ms and more=1;");
}

TEST(LogSummary, TheTextGivesEachLevelItsCountsFiguresAndBars) {
  const std::vector<LogEntry> entries = {
      {1, TestOutcome::anyKey, 200, 201'500}, {1, TestOutcome::anyKey, 240, 238'250},
      {1, TestOutcome::cheating, {}, -120},   {1, TestOutcome::anyKey, 300, 301'000},
      {2, TestOutcome::cheating, {}, 3'000},  {2, TestOutcome::tooLong, {}, 40'000'000},
  };
  // Level 1's precise times: 201.5, 238.25, 301; mean 740.75 / 3 = 246.917; deviations
  // -45.417, -8.667, 54.083; squares 2062.674 + 75.111 + 2925.007 = 5062.792, / 2 = 2531.396,
  // root 50.313.
  const std::string expected =
      "Level 1: 4 tests, 1 cheating notice, 0 too long to measure\n"
      "  3 measured reactions        mean    median      best     worst   std dev\n"
      "  shown time (ms)          246.667   240.000   200.000   300.000    50.332\n"
      "  precise time (ms)        246.917   238.250   201.500   301.000    50.313\n"
      "  precise time in 20 ms bins:\n"
      "    200-220 ms  # 1\n"
      "    220-240 ms  # 1\n"
      "    240-260 ms    0\n"
      "    260-280 ms    0\n"
      "    280-300 ms    0\n"
      "    300-320 ms  # 1\n"
      "\n"
      "Level 2: 2 tests, 1 cheating notice, 1 too long to measure\n"
      "  right 0, wrong 0, another 0\n"
      "  no measured reactions\n"
      "\n"
      "Level 3: no tests\n";
  EXPECT_EQ(summaryText(summarizeLog(entries)), expected);
}

// A disturbed test counts among the tests and its outcome among the outcomes, apart in a line of
// its own, and stays out of every figure and bar: here the figures are those of the same log
// without them. The lines are read as --stats reads them, old columns and new alike.
TEST(LogSummary, DisturbedTestsAreCountedApartAndLeftOutOfTheFigures) {
  const char* lines[] = {
      "date and time,level,row,column,stimulus,key,outcome,shown time,precise ms,disturbed",
      "2024-05-01T14:05:00+02:00,2,5,33,red,a,right,0.42,421.004,no",
      "2024-05-01T14:05:19+02:00,2,9,2,green,a,wrong,0.5,498.996,yes",
      "2024-05-01T14:05:40+02:00,2,14,70,red,a,right,0.61,611.000",
      "2024-05-01T14:06:02+02:00,2,14,70,red,a,right,0.09,80.000,yes",
      "2024-05-01T14:06:30+02:00,2,1,1,green,l,too long,,33012.345,yes",
  };
  LogSummary marked = emptySummary();
  for (const char* line : lines) addLogLine(marked, line);
  LogSummary unmarked = emptySummary();
  for (const char* line : {lines[1], lines[3]}) addLogLine(unmarked, line);
  const std::string text = summaryText(marked);
  EXPECT_NE(text.find("Level 2: 5 tests, 0 cheating notices, 1 too long to measure\n"
                      "  right 3, wrong 1, another 0\n"
                      "  3 tests disturbed by the machine, left out of the figures\n"
                      "  2 measured reactions "),
            std::string::npos)
      << text;
  const std::string figures = text.substr(text.find("  2 measured reactions "));
  const std::string alone = summaryText(unmarked);
  EXPECT_EQ(figures, alone.substr(alone.find("  2 measured reactions "))) << text;
  // One disturbed test alone: no figures at all.
  LogSummary one = emptySummary();
  addLogLine(one, lines[2]);
  EXPECT_NE(summaryText(one).find("  1 test disturbed by the machine, left out of the figures\n"
                                  "  no measured reactions\n"),
            std::string::npos);
}

TEST(LogSummary, BarsLongerThanFortyMarksAreShortenedInProportion) {
  std::vector<LogEntry> entries;
  for (int i = 0; i < 80; ++i) entries.push_back({3, TestOutcome::right, 250, 250'000});
  for (int i = 0; i < 3; ++i) entries.push_back({3, TestOutcome::wrong, 290, 290'000});
  const std::string text = summaryText(summarizeLog(entries));
  EXPECT_NE(text.find("    240-260 ms  " + std::string(40, '#') + " 80\n"), std::string::npos)
      << text;
  // 3 of 80 is 1.5 marks of 40, rounded up: a bin that holds any reaction shows.
  EXPECT_NE(text.find("    260-280 ms  " + std::string(40, ' ') + " 0\n"), std::string::npos);
  EXPECT_NE(text.find("    280-300 ms  ##" + std::string(38, ' ') + " 3\n"), std::string::npos);
  EXPECT_NE(text.find("  right 80, wrong 3, another 0\n"), std::string::npos);
}

}  // namespace
}  // namespace rt
