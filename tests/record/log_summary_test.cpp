// The figures of a summary and the text --stats prints, worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log_summary.h"

namespace rt {
namespace {

TEST(LogSummary, FiguresOverTheMeasuredReactions) {
  // 200, 240, 300: mean 740 / 3 = 246.667; deviations -46.667, -6.667, 53.333; squares
  // 2177.778 + 44.444 + 2844.444 = 5066.667, over n - 1 = 2 gives 2533.333, root 50.332.
  const Figures three = figuresOf({300, 200, 240});
  EXPECT_EQ(three.count, 3u);
  EXPECT_NEAR(three.mean, 246.6667, 1e-4);
  EXPECT_EQ(three.median, 240);
  EXPECT_EQ(three.best, 200);
  EXPECT_EQ(three.worst, 300);
  EXPECT_NEAR(three.deviation.value(), 50.3322, 1e-4);
  // An even count: the median is the mean of the middle two.
  const Figures four = figuresOf({250, 190, 210, 400});
  EXPECT_EQ(four.median, 230);
  // Mean 262.5; squares 156.25 + 5256.25 + 2756.25 + 18906.25 = 27075, / 3 = 9025, root 95.
  EXPECT_NEAR(four.deviation.value(), 95.0, 1e-9);
  // One value: no deviation.
  const Figures one = figuresOf({512.5});
  EXPECT_EQ(one.mean, 512.5);
  EXPECT_EQ(one.median, 512.5);
  EXPECT_FALSE(one.deviation.has_value());
}

TEST(LogSummary, TheHistogramRunsFromTheFastestBinToTheSlowest) {
  const auto labels = [](const std::vector<HistogramBin>& bins) {
    std::string text;
    for (const HistogramBin& bin : bins) text += bin.label + "=" + std::to_string(bin.count) + ";";
    return text;
  };
  EXPECT_EQ(labels(histogramOf({219.999, 200.0, 260.5, 279.999})),
            "200-220 ms=2;220-240 ms=0;240-260 ms=0;260-280 ms=2;");
  EXPECT_EQ(labels(histogramOf({0.0, 19.999})), "0-20 ms=2;");
  EXPECT_EQ(labels(histogramOf({-0.5, 980.0, 1000.0, 31000.0})),
            "below 0 ms=1;980-1000 ms=1;1000 ms and more=2;");
  EXPECT_EQ(labels(histogramOf({5000.0})), "1000 ms and more=1;");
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
