// The log's lines: what the writer puts in each column, and what the reader takes back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "key_codes.h"
#include "local_time.h"
#include "log_columns.h"

namespace rt {
namespace {

constexpr const char* when = "2024-05-01T14:03:22+02:00";

TestRecord record(int level, int color, char symbol, std::string key, TestOutcome outcome,
                  std::string shown, MonoMicros micros) {
  TestRecord r;
  r.level = level;
  r.stimulusRow = 7;
  r.stimulusColumn = 78;
  r.squareColor = color;
  r.buttonSymbol = symbol;
  r.pressedKey = std::move(key);
  r.outcome = outcome;
  r.shownTime = std::move(shown);
  r.reactionMicros = micros;
  return r;
}

TestRecord disturbed(TestRecord r) {
  r.disturbed = true;
  return r;
}

// A key-down that typed nothing, named by the key the host told.
TestRecord typingNothing(TestRecord r, SilentKey key) {
  r.silentKey = key;
  return r;
}

TEST(LogColumns, EachTestIsOneLineInTheHeadersColumns) {
  EXPECT_EQ(logHeader,
            "date and time,level,row,column,stimulus,key,outcome,shown time,precise ms,disturbed");
  struct Case {
    TestRecord record;
    std::string line;
  };
  const Case cases[] = {
      {record(1, 11, 0, "x", TestOutcome::anyKey, "0.219", 218'004),
       "2024-05-01T14:03:22+02:00,1,7,78,light cyan,x,any,0.219,218.004,no\n"},
      {record(1, 8, 0, keys::f1, TestOutcome::anyKey, "1.5", 1'500'321),
       "2024-05-01T14:03:22+02:00,1,7,78,dark grey,F1,any,1.5,1500.321,no\n"},
      {record(1, 15, 0, " ", TestOutcome::cheating, "", -140),
       "2024-05-01T14:03:22+02:00,1,7,78,white,Space,cheating,,-0.140,no\n"},
      {record(2, 4, 0, "a", TestOutcome::right, "0.45", 450'017),
       "2024-05-01T14:03:22+02:00,2,7,78,red,a,right,0.45,450.017,no\n"},
      {record(2, 2, 0, "", TestOutcome::another, "0.3", 300'000),
       "2024-05-01T14:03:22+02:00,2,7,78,green,none,another,0.3,300.000,no\n"},
      {typingNothing(record(2, 2, 0, "", TestOutcome::another, "0.3", 300'000), SilentKey::shift),
       "2024-05-01T14:03:22+02:00,2,7,78,green,Shift,another,0.3,300.000,no\n"},
      {typingNothing(record(3, 0, 'Q', "", TestOutcome::cheating, "", 0), SilentKey::capsLock),
       "2024-05-01T14:03:22+02:00,3,7,78,Q,Caps Lock,cheating,,0.000,no\n"},
      {record(2, 2, 0, "\"", TestOutcome::another, "0.3", 299'999),
       "2024-05-01T14:03:22+02:00,2,7,78,green,\"\"\"\",another,0.3,299.999,no\n"},
      {record(3, 0, 'A', ",", TestOutcome::wrong, "0.62", 619'500),
       "2024-05-01T14:03:22+02:00,3,7,78,A,\",\",wrong,0.62,619.500,no\n"},
      {record(3, 0, '7', "7", TestOutcome::tooLong, "", 33'000'001),
       "2024-05-01T14:03:22+02:00,3,7,78,7,7,too long,,33000.001,no\n"},
      {disturbed(record(1, 14, 0, "x", TestOutcome::anyKey, "0.21", 221'250)),
       "2024-05-01T14:03:22+02:00,1,7,78,yellow,x,any,0.21,221.250,yes\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string line = logLine(c.record, when);
    EXPECT_EQ(line, c.line);
    // And back: what a summary needs of it.
    const std::optional<LogEntry> entry = readLogLine(line.substr(0, line.size() - 1));
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->level, c.record.level);
    EXPECT_EQ(entry->outcome, c.record.outcome);
    EXPECT_EQ(entry->preciseMicros, c.record.reactionMicros);
    EXPECT_EQ(entry->shownMilliseconds.has_value(), !c.record.shownTime.empty());
    EXPECT_EQ(entry->disturbed, c.record.disturbed);
  }
  EXPECT_EQ(readLogLine("2024-05-01T14:03:22+02:00,1,7,78,red,x,any,0.219,218.004")
                .value()
                .shownMilliseconds,
            219);
  EXPECT_EQ(readLogLine("2024-05-01T14:03:22-03:30,3,20,77,Z,z,right,32.7,32700.000")
                .value()
                .shownMilliseconds,
            32700);
  // A line written in a zone whose offset has seconds reads back as any other.
  EXPECT_EQ(readLogLine("2024-05-01T14:03:22+05:30:15,1,7,78,red,x,any,0.219,218.004")
                .value()
                .shownMilliseconds,
            219);
}

TEST(LogColumns, ALineOfALogWrittenBeforeTheMarkReadsAsUndisturbed) {
  EXPECT_EQ(logHeaderWithoutMark,
            "date and time,level,row,column,stimulus,key,outcome,shown time,precise ms");
  struct Case {
    const char* line;
    bool disturbed;
  };
  const Case cases[] = {
      {"2024-05-01T14:03:22+02:00,2,7,78,red,a,right,0.45,450.017", false},
      {"2024-05-01T14:03:22+02:00,2,7,78,red,a,right,0.45,450.017,no", false},
      {"2024-05-01T14:03:22+02:00,2,7,78,red,a,right,0.45,450.017,yes", true},
  };
  for (const Case& c : cases) {
    const std::optional<LogEntry> entry = readLogLine(c.line);
    ASSERT_TRUE(entry.has_value()) << c.line;
    EXPECT_EQ(entry->disturbed, c.disturbed) << c.line;
    EXPECT_EQ(entry->preciseMicros, 450'017) << c.line;
  }
}

// The longest line the program can write (a date to the second of the offset, the longest
// names, the longest precise time the reader takes) lies far inside the bound that a reader
// drops longer lines by; a line longer than the bound is no line of a log, whatever it holds.
TEST(LogColumns, EveryLineTheProgramWritesFitsTheBoundFourTimesOver) {
  TestRecord longest = record(1, 13, 0, std::string(1, keycode::ctrlBackspace),
                              TestOutcome::cheating, "", -999'999'999'999'999);
  longest.disturbed = true;
  const std::string line = logLine(longest, "2024-05-01T14:03:22+05:30:15");
  EXPECT_EQ(line,
            "2024-05-01T14:03:22+05:30:15,1,7,78,light magenta,Ctrl-Backspace,cheating,,"
            "-999999999999.999,yes\n");
  EXPECT_LT(4 * line.size(), longestLogLine);
  ASSERT_TRUE(readLogLine(line.substr(0, line.size() - 1)).has_value());
  // The key's name is the one column of any length: padded past the bound, the line is none.
  const std::string head = "2024-05-01T14:03:22+02:00,2,7,78,red,";
  const std::string tail = ",right,0.45,450.017,no";
  const std::string fits = head + std::string(longestLogLine - head.size() - tail.size(), 'k');
  EXPECT_TRUE(readLogLine(fits + tail).has_value());
  EXPECT_FALSE(readLogLine(fits + "k" + tail).has_value());
}

TEST(LogColumns, ALineThatTheProgramNeverWritesIsNoEntry) {
  const std::string good = "2024-05-01T14:03:22+02:00,2,7,78,red,a,right,0.45,450.017";
  ASSERT_TRUE(readLogLine(good).has_value());
  const char* bad[] = {
      "",
      "hello, world",
      "2024-05-01T14:03:22+02:00,2,7,78,red,a,right,0.45",               // a column short
      "2024-05-01T14:03:22+02:00,2,7,78,red,a,right,0.45,450.017,x",     // not a mark
      "2024-05-01T14:03:22+02:00,2,7,78,red,a,right,0.45,450.017,",      // no mark
      "2024-05-01T14:03:22+02:00,2,7,78,red,a,right,0.45,450.017,Yes",   // not as written
      "2024-05-01T14:03:22+02:00,2,7,78,red,a,right,0.45,450.017,no,x",  // one too many
      "2024-05-01 14:03:22+02:00,2,7,78,red,a,right,0.45,450.017",       // the date's shape
      "2024-05-01T14:03:22,2,7,78,red,a,right,0.45,450.017",             // no offset
      "2024-05-01T14:03:22+02:00:1,2,7,78,red,a,right,0.45,450.017",     // one digit of seconds
      "2024-05-01T14:03:22+02:00-15,2,7,78,red,a,right,0.45,450.017",    // not after a colon
      "2024-05-01T14:03:22+02:00,4,7,78,red,a,right,0.45,450.017",       // no such level
      "2024-05-01T14:03:22+02:00,2,0,78,red,a,right,0.45,450.017",       // row 0
      "2024-05-01T14:03:22+02:00,2,7,81,red,a,right,0.45,450.017",       // column 81
      "2024-05-01T14:03:22+02:00,2,7,78,blue,a,right,0.45,450.017",      // Level 2 is red or green
      "2024-05-01T14:03:22+02:00,1,7,78,black,a,any,0.45,450.017",       // never a black square
      "2024-05-01T14:03:22+02:00,3,7,78,a,a,right,0.45,450.017",         // symbols are upper case
      "2024-05-01T14:03:22+02:00,2,7,78,red,,right,0.45,450.017",        // no key name
      "2024-05-01T14:03:22+02:00,2,7,78,red,a,any,0.45,450.017",         // Level 2 judges keys
      "2024-05-01T14:03:22+02:00,1,7,78,red,a,right,0.45,450.017",       // Level 1 does not
      "2024-05-01T14:03:22+02:00,2,7,78,red,a,fast,0.45,450.017",        // no such outcome
      "2024-05-01T14:03:22+02:00,2,7,78,red,a,right,,450.017",           // a reaction shows a time
      "2024-05-01T14:03:22+02:00,2,7,78,red,a,cheating,0.45,450.017",    // a notice shows none
      "2024-05-01T14:03:22+02:00,2,7,78,red,a,right,0.4567,450.017",     // four decimals
      "2024-05-01T14:03:22+02:00,2,7,78,red,a,right,.45,450.017",        // no leading zero
      "2024-05-01T14:03:22+02:00,2,7,78,red,a,right,32.768,450.017",     // beyond the count
      "2024-05-01T14:03:22+02:00,2,7,78,red,a,right,0.45,450.01",        // two decimals
      "2024-05-01T14:03:22+02:00,2,7,78,red,a,right,0.45,450",           // none
      "2024-05-01T14:03:22+02:00,2,7,78,red,a,right,0.45,4e2.017",       // not digits
      "2024-05-01T14:03:22+02:00,2,7,78,red,a,right,0.45,\"450.017",     // quote left open
  };
  for (const char* line : bad) EXPECT_EQ(readLogLine(line), std::nullopt) << line;
}

TEST(LogColumns, TheDateAndTimeCarryTheOffsetFromUtc) {
  std::tm local{};
  local.tm_year = 124;
  local.tm_mon = 4;
  local.tm_mday = 1;
  local.tm_hour = 14;
  local.tm_min = 3;
  local.tm_sec = 2;
  EXPECT_EQ(formatDateTime(local, 7200), "2024-05-01T14:03:02+02:00");
  EXPECT_EQ(formatDateTime(local, 0), "2024-05-01T14:03:02+00:00");
  EXPECT_EQ(formatDateTime(local, -(3 * 3600 + 1800)), "2024-05-01T14:03:02-03:30");
  EXPECT_EQ(formatDateTime(local, 5 * 3600 + 45 * 60), "2024-05-01T14:03:02+05:45");
  // An offset with seconds is written to the second, not cut to the minute.
  EXPECT_EQ(formatDateTime(local, 5 * 3600 + 30 * 60 + 15), "2024-05-01T14:03:02+05:30:15");
  EXPECT_EQ(formatDateTime(local, -(25 * 60 + 21)), "2024-05-01T14:03:02-00:25:21");
  EXPECT_EQ(formatDateTime(local, 59), "2024-05-01T14:03:02+00:00:59");

  // The offset is the local time zone's at that moment.
  const char* zone = std::getenv("TZ");
  const std::string saved = zone == nullptr ? "" : zone;
  setenv("TZ", "<+0530>-05:30", 1);
  tzset();
  EXPECT_EQ(localDateTime(0), "1970-01-01T05:30:00+05:30");
  setenv("TZ", "<+0530>-5:30:15", 1);
  tzset();
  EXPECT_EQ(localDateTime(0), "1970-01-01T05:30:15+05:30:15");
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  tzset();
  EXPECT_EQ(localDateTime(1'719'835'200), "2024-07-01T14:00:00+02:00");  // summer time
  EXPECT_EQ(localDateTime(1'704'110'400), "2024-01-01T13:00:00+01:00");
  if (zone == nullptr) {
    unsetenv("TZ");
  } else {
    setenv("TZ", saved.c_str(), 1);
  }
  tzset();
}

}  // namespace
}  // namespace rt
