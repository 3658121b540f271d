// The two ways a line of the log is read: in one pass for a line as the program writes it, split
// into its fields for any other. Lines at the edges of the one-pass reader give what they give
// split, and every line one edit away from one the program writes is read alike both ways.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "log_columns.h"
#include "log_summary.h"

namespace rt {
namespace {

constexpr const char* date = "2024-05-01T14:03:22+02:00";

std::string line(const std::string& afterDate) { return date + std::string(",") + afterDate; }

LogEntry entry(int level, TestOutcome outcome, std::optional<int> shown, long long precise,
               bool disturbed = false) {
  return {level, outcome, shown, precise, disturbed};
}

// What each reader makes of a line: the same entry, or none; and whether the one-pass reader
// took it itself.
void expectRead(const std::string& text, const std::optional<LogEntry>& expected, bool inOnePass) {
  SCOPED_TRACE(text);
  EXPECT_EQ(readLogLine(text), expected);
  EXPECT_EQ(readSplitLogLine(text), expected);
  LogEntry plain;
  const bool taken = readPlainLogLine(text, plain);
  EXPECT_EQ(taken, inOnePass);
  if (taken && expected) {
    EXPECT_EQ(plain, *expected);
  }
}

TEST(LogLineReaders, LinesAtTheEdgesOfTheOnePassReaderReadAsWhenSplit) {
  using enum TestOutcome;
  struct Case {
    std::string line;
    std::optional<LogEntry> entry;
    bool inOnePass;
  };
  const Case cases[] = {
      // As the program writes them, with and without the mark, the offset to the second.
      {line("2,7,78,red,a,right,0.45,450.017,no"), entry(2, right, 450, 450'017), true},
      {line("2,7,78,red,a,right,0.45,450.017,yes"), entry(2, right, 450, 450'017, true), true},
      {line("2,7,78,red,a,right,0.45,450.017"), entry(2, right, 450, 450'017), true},
      {"2024-05-01T14:03:22-05:30:15,1,25,80,light cyan,x,any,1,1000.000,no",
       entry(1, anyKey, 1000, 1'000'000), true},
      // The key in quotes when it is a comma or a quote; one that is empty or does not close is
      // none; a quote inside a key that does not begin with one is a character.
      {line("3,7,78,A,\",\",wrong,0.62,619.500,no"), entry(3, wrong, 620, 619'500), true},
      {line("2,7,78,green,\"\"\"\",another,0.3,299.999,no"), entry(2, another, 300, 299'999), true},
      {line("3,7,78,A,\"a,,b\"\"\",wrong,0.62,619.500,no"), entry(3, wrong, 620, 619'500), true},
      {line("2,7,78,red,a\"b,right,0.45,450.017,no"), entry(2, right, 450, 450'017), true},
      {line("2,7,78,red,\"\",right,0.45,450.017,no"), std::nullopt, false},
      {line("2,7,78,red,\"a,right,0.45,450.017,no"), std::nullopt, false},
      {line("2,7,78,red,\"a\"b,right,0.45,450.017,no"), std::nullopt, false},
      {line("2,7,78,red,\"a\""), std::nullopt, false},
      // Any other column in quotes is read split.
      {"\"2024-05-01T14:03:22+02:00\",\"2\",\"7\",\"78\",\"red\",\"a\",\"right\",\"0.45\","
       "\"450.017\",\"yes\"",
       entry(2, right, 450, 450'017, true), false},
      {line("2,7,78,\"light red\",x,any,0.45,450.017,no"), std::nullopt, false},
      {line("1,7,78,\"light red\",x,any,0.45,450.017,no"), entry(1, anyKey, 450, 450'017), false},
      // Numbers with leading zeros up to five digits, times up to twelve before the point.
      {line("00002,00007,00078,red,a,right,0.45,450.017,no"), entry(2, right, 450, 450'017), true},
      {line("2,000007,78,red,a,right,0.45,450.017,no"), std::nullopt, false},
      {line("2,7,78,red,a,right,000000000000.1,999999999999.999,no"),
       entry(2, right, 100, 999'999'999'999'999), true},
      {line("2,7,78,red,a,right,0000000000000.1,450.017,no"), std::nullopt, false},
      {line("2,7,78,red,a,right,0.45,1000000000000.000,no"), std::nullopt, false},
      {line("2,7,78,red,a,right,0.45,99999999999999999999999.000,no"), std::nullopt, false},
      // The shown time from 0.001 to 32.767 s, with one to three decimals or none.
      {line("2,7,78,red,a,right,0.001,1.000,no"), entry(2, right, 1, 1'000), true},
      {line("2,7,78,red,a,right,32.767,32767.000,no"), entry(2, right, 32767, 32'767'000), true},
      {line("2,7,78,red,a,right,0,450.017,no"), std::nullopt, false},
      {line("2,7,78,red,a,right,0.,450.017,no"), std::nullopt, false},
      {line("2,7,78,red,a,right,.5,450.017,no"), std::nullopt, false},
      {line("2,7,78,red,a,right,0.5.1,450.017,no"), std::nullopt, false},
      // A precise time below zero, for a key before the stimulus; exactly three decimals.
      {line("1,7,78,white,Space,cheating,,-0.140,no"), entry(1, cheating, {}, -140), true},
      {line("1,7,78,white,Space,cheating,,-0.000,no"), entry(1, cheating, {}, 0), true},
      {line("1,7,78,white,Space,cheating,,--0.140,no"), std::nullopt, false},
      {line("1,7,78,white,Space,cheating,,-,no"), std::nullopt, false},
      {line("1,7,78,white,Space,cheating,,0.1400,no"), std::nullopt, false},
      {line("1,7,78,white,Space,cheating,,0.14,no"), std::nullopt, false},
      // Columns missing or one too many; a CR is no part of the mark.
      {line("2,7,78,red,a,right,0.45"), std::nullopt, false},
      {line("2,7,78,red,a,right,0.45,450.017,"), std::nullopt, false},
      {line("2,7,78,red,a,right,0.45,450.017,no,"), std::nullopt, false},
      {line("2,7,78,red,a,right,0.45,450.017,no\r"), std::nullopt, false},
      {line("2,7,78,red,a,right,0.45,450.017\r"), std::nullopt, false},
      {line("2,7,78,red,a,right,0.45,450.017,nope"), std::nullopt, false},
      {line("2,7,78,red,a,"), std::nullopt, false},
      {line("2,7,78,red,a"), std::nullopt, false},
      {line("2,7,78,red,"), std::nullopt, false},
      {line("2"), std::nullopt, false},
      {",,,,,,,,,", std::nullopt, false},
      {"", std::nullopt, false},
      // The date: a comma sorts between the sign's + and -, and is none of them.
      {"2024-05-01T14:03:22,02:00,2,7,78,red,a,right,0.45,450.017,no", std::nullopt, false},
      {"2024-05-01T14:03:22*02:00,2,7,78,red,a,right,0.45,450.017,no", std::nullopt, false},
      {"2024/05-01T14:03:22+02:00,2,7,78,red,a,right,0.45,450.017,no", std::nullopt, false},
      {"2024-05-01T14:03:22+02:0a,2,7,78,red,a,right,0.45,450.017,no", std::nullopt, false},
      {"2024-05-01T14:03:22+02:00:5x,2,7,78,red,a,right,0.45,450.017,no", std::nullopt, false},
      {"2024-05-01T14:03:22+02:00:,2,7,78,red,a,right,0.45,450.017,no", std::nullopt, false},
      {"2024-05-01T14:03:22+02:00", std::nullopt, false},
      // The stimulus and outcome as the level has them.
      {line("2,7,78,light cyan,a,right,0.45,450.017,no"), std::nullopt, false},
      {line("1,7,78,light cya,a,any,0.45,450.017,no"), std::nullopt, false},
      {line("1,7,78,light cyan,a,right,0.45,450.017,no"), std::nullopt, false},
      {line("3,7,78,AB,a,right,0.45,450.017,no"), std::nullopt, false},
      {line("3,7,78,Z,z,too long,,33000.001,no"), entry(3, tooLong, {}, 33'000'001), true},
      {line("3,7,78,Z,z,too long,0.45,33000.001,no"), std::nullopt, false},
  };
  for (const Case& c : cases) expectRead(c.line, c.entry, c.inOnePass);
}

TEST(LogLineReaders, ASummaryTakesOneCrOffTheLineEndAndNoMore) {
  struct Case {
    std::string line;
    LogLine kind;
  };
  const Case cases[] = {
      {line("2,7,78,red,a,right,0.45,450.017,no"), LogLine::test},
      {line("2,7,78,red,a,right,0.45,450.017,no\r"), LogLine::test},
      {line("2,7,78,red,a,right,0.45,450.017\r"), LogLine::test},
      {line("2,7,78,red,a,right,0.45,450.017,no\r\r"), LogLine::unreadable},
      {line("2,7,78,red,a,right,0.45,450.017,\rno"), LogLine::unreadable},
      {std::string(logHeader) + "\r", LogLine::header},
      {std::string(logHeaderWithoutMark), LogLine::header},
      {std::string(logHeader) + ",", LogLine::unreadable},
  };
  for (const Case& c : cases) {
    LogSummary summary = emptySummary();
    EXPECT_EQ(addLogLine(summary, c.line), c.kind) << c.line;
    EXPECT_EQ(summary[1].tests, c.kind == LogLine::test ? 1 : 0) << c.line;
  }
}

// Every line one byte away from a line the program writes (a byte changed, left out or put in),
// with the bytes that matter to the columns: whatever it is, read in one pass it is what it is
// split.
TEST(LogLineReaders, EveryLineOneEditAwayReadsInOnePassAsSplit) {
  const std::string written[] = {
      line("1,7,78,light magenta,F1,any,0.219,218.004,no"),
      line("2,25,80,green,\"\"\"\",another,32.7,299.999,yes"),
      line("3,1,1,Q,\",\",cheating,,-0.052"),
      "2024-05-01T14:03:22-05:30:15,3,9,10,7,7,too long,,33000.001,no",
  };
  const std::string bytes = ",\"0123456789.-+:T \ryesnoARZaz";
  std::vector<std::string> lines;
  for (const std::string& text : written) {
    for (std::size_t at = 0; at <= text.size(); ++at) {
      if (at < text.size()) lines.push_back(text.substr(0, at) + text.substr(at + 1));
      for (const char byte : bytes) {
        if (at < text.size()) lines.push_back(text.substr(0, at) + byte + text.substr(at + 1));
        lines.push_back(text.substr(0, at) + byte + text.substr(at));
      }
    }
  }
  int inOnePass = 0;
  for (const std::string& text : lines) {
    LogEntry plain;
    if (!readPlainLogLine(text, plain)) continue;
    ++inOnePass;
    EXPECT_EQ(readSplitLogLine(text), plain) << text;
  }
  // The edits that leave a line as the program could write it (another digit, a key's name).
  EXPECT_GT(inOnePass, 1000);
  for (const std::string& text : written) {
    LogEntry plain;
    EXPECT_TRUE(readPlainLogLine(text, plain)) << text;
  }
}

}  // namespace
}  // namespace rt
