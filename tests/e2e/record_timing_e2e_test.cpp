// The real program in a terminal with --log: a line for each test that reached its report, in the
// log while the report is still up, with the reaction to the microsecond agreeing with the
// terminal's own measurement of the same run. Run on its own, so that no other test's load
// stretches either side's wake-ups.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/level_screens.h"
#include "e2e/reaction_session.h"
#include "support/scratch_folder.h"

namespace rt::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// The console's colour numbers by name, as a person would call them.
const char* const colorNames[16] = {
    "black",     "blue",          "green",     "cyan",       "red",         "magenta",
    "brown",     "light grey",    "dark grey", "light blue", "light green", "light cyan",
    "light red", "light magenta", "yellow",    "white",
};

struct Stimulus {
  int row = 0;
  int column = 0;
  std::string name;  // the colour's name or the button's symbol
  char symbol = 0;
};

int colorNumber(char code) { return code >= 'a' ? code - 'a' + 10 : code - '0'; }

// The square or the button, once it is whole on the screen.
std::optional<Stimulus> findStimulus(const ReactionSession& session) {
  for (int row = 1; row <= 20; ++row) {
    const std::string colors = session.rowColors(row);
    for (int column = 1; column <= 78; ++column) {
      const std::string text = session.cell(row, column).text;
      if (text == block && session.cell(row, column + 1).text == block) {
        return Stimulus{row, column, colorNames[colorNumber(colors[column - 1])], 0};
      }
      const std::string symbol = session.cell(row, column + 1).text;
      if (text == "[" && session.cell(row, column + 2).text == "]" && symbol.size() == 1) {
        return Stimulus{row, column, symbol, symbol[0]};
      }
    }
  }
  return std::nullopt;
}

// What one test left for the comparison: where the stimulus stood, the key, the reaction as
// this side measured it, the report's time, how long the two round trips around the reaction
// took (from the Shift press out to the stimulus in, and from the key out to the report's first
// bytes in), and how long after the stimulus came in the program was seen waiting for the key.
struct TimedRun {
  int level = 0;
  Stimulus stimulus;
  std::string key;
  double harnessMs = 0;
  double shiftToStimulusMs = 0;
  double keyToReportMs = 0;
  double stimulusToWaitMs = 0;
  std::string shownTime;
};

// Waits for `needle` in the output from `from` on (any byte, when it is empty); the moment of
// the read that brought it.
std::optional<Clock::time_point> firstOutputAfter(ReactionSession& session, std::size_t from,
                                                  std::string_view needle) {
  // Waiting on the bytes alone, which is quick, keeps this side in its poll when they come:
  // reading the whole screen after every read would hold back the next one by a millisecond.
  const auto came = [&] {
    const std::string& output = session.output();
    return output.size() > from && output.find(needle, from) != std::string::npos;
  };
  if (!session.waitFor(came, 15s)) {
    return std::nullopt;
  }
  return session.lastOutputAt();
}

std::optional<std::string> waitForReportTime(ReactionSession& session) {
  const std::string opening = "You reacted in ";
  std::optional<std::string> time;
  session.waitFor(
      [&] {
        const std::string row = session.rowText(20);
        if (!row.starts_with(opening) || row.find("Press a key") == std::string::npos) return false;
        // Below one second the leading zero comes last, into the blank before the point.
        const std::size_t start = row.find_first_not_of(' ', opening.size());
        if (row[start] == '.') return false;
        time = row.substr(start, row.find(' ', start) - start);
        return true;
      },
      5s);
  return time;
}

std::size_t lineCount(const std::string& path) {
  std::ifstream file(path);
  std::size_t lines = 0;
  for (std::string line; std::getline(file, line);) ++lines;
  return lines;
}

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// One test: a Shift press ends the random wait, the key goes 300 ms after the stimulus came.
std::optional<TimedRun> measuredTest(ReactionSession& session, int level, const std::string& log) {
  const std::size_t linesBefore = lineCount(log);
  if (!session.startLevel(std::to_string(level))) return std::nullopt;
  std::size_t from = session.output().size();
  const Clock::time_point shiftSent = Clock::now();
  session.send(shiftPress);
  // The square is one write; the button's closing bracket is its last.
  const std::optional<Clock::time_point> seen =
      firstOutputAfter(session, from, level == 3 ? "]" : block);
  if (!seen) return std::nullopt;
  // The program notes the stimulus's moment before it waits for the key. Looked at every
  // millisecond: it is there a moment after its write.
  const Clock::time_point giveUp = Clock::now() + 10s;
  while (!session.waitFor([&] { return session.waitsForKey(); }, 1ms)) {
    if (Clock::now() > giveUp) return std::nullopt;
  }
  const Clock::time_point waiting = Clock::now();
  const std::optional<Stimulus> stimulus = findStimulus(session);
  if (!stimulus) return std::nullopt;
  TimedRun run;
  run.level = level;
  run.stimulus = *stimulus;
  run.shiftToStimulusMs = millisecondsBetween(shiftSent, *seen);
  run.stimulusToWaitMs = millisecondsBetween(*seen, waiting);
  session.pumpFor(300ms);
  run.key = level == 1   ? "x"
            : level == 2 ? (run.stimulus.name == "red" ? "a" : "l")
                         : std::string(1, static_cast<char>(std::tolower(run.stimulus.symbol)));
  from = session.output().size();
  const Clock::time_point keySent = Clock::now();
  session.send(run.key);
  run.harnessMs = millisecondsBetween(*seen, keySent);
  // The report's first bytes, whatever they are: after a square a few rows above row 20 and in
  // the report's own colour, the cursor gets there by line feeds, with no escape sequence.
  const std::optional<Clock::time_point> reported = firstOutputAfter(session, from, "");
  if (!reported) return std::nullopt;
  run.keyToReportMs = millisecondsBetween(keySent, *reported);
  const std::optional<std::string> shown = waitForReportTime(session);
  if (!shown) return std::nullopt;
  run.shownTime = *shown;
  // The line is in the file while the report still waits for its key.
  EXPECT_TRUE(session.waitFor([&] { return lineCount(log) == linesBefore + 1; }, 5s))
      << "Level " << level;
  session.send(" ");
  if (!session.waitForRow(5, menuText, 10s)) return std::nullopt;
  return run;
}

// The program's moments lie a transit through the pseudo-terminal away from this side's: it
// stamps the stimulus when its write returns, after this side's Shift went out and before it is
// seen waiting for the key, and the key when it reads it, after this side wrote it and before
// the report comes in. So its reaction lies between this side's less the stimulus-to-wait time
// and this side's plus both round trips. Each of those, wake-ups included, takes a fraction of a
// millisecond (the benchmark's round trip of both has a median of about 0.2 ms), so on a quiet
// machine the two measurements agree within a millisecond or two, where the shown time, held to
// the hundredth of the clock, may be up to 10 ms off. A machine busy with other work can hold
// back a wake-up on either side by milliseconds, and on one that stays busy every run may: the
// bounds then widen by as much, and still hold. A slow run is tried again, up to five times, for
// a quick one. How closely the two agree on a quiet machine is the benchmark's to show
// (`make bench`, the harness with --log), which prints the figures.
bool quickRoundTrips(const TimedRun& run) {
  return run.shiftToStimulusMs < 1.0 && run.keyToReportMs < 1.0 && run.stimulusToWaitMs < 1.0;
}

std::vector<std::string> fieldsOf(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream text(line);
  for (std::string field; std::getline(text, field, ',');) fields.push_back(field);
  if (!line.empty() && line.back() == ',') fields.emplace_back();
  return fields;
}

// Seconds between the line's date and time (with its offset) and now.
double secondsAgo(const std::string& stamp) {
  std::tm when{};
  char sign = 0;
  int offsetHours = 0;
  int offsetMinutes = 0;
  if (std::sscanf(stamp.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%2d:%2d", &when.tm_year, &when.tm_mon,
                  &when.tm_mday, &when.tm_hour, &when.tm_min, &when.tm_sec, &sign, &offsetHours,
                  &offsetMinutes) != 9) {
    return 1e9;
  }
  when.tm_year -= 1900;
  when.tm_mon -= 1;
  const long offset = (sign == '-' ? -1 : 1) * (offsetHours * 3600L + offsetMinutes * 60L);
  return std::difftime(std::time(nullptr), timegm(&when) - offset);
}

TEST(RecordTimingEndToEnd,
     EachLevelAndACheatingNoticeGiveALineWithTheReactionAsTheTerminalMeasuredIt) {
  const test::ScratchFolder scratch{"reaction-e2e-log"};
  const std::string log = (scratch.path() / "log.csv").string();
  ReactionSession session("exec \"$0\" --log '" + log + "'", kittyTerminal());
  ASSERT_TRUE(session.reachMenu()) << session.screenText();
  ASSERT_EQ(lineCount(log), 1u);  // the header, written at the start

  std::vector<TimedRun> runs;
  for (int level = 1; level <= 3; ++level) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      const std::optional<TimedRun> run = measuredTest(session, level, log);
      ASSERT_TRUE(run.has_value()) << "Level " << level << "\n" << session.screenText();
      runs.push_back(*run);
      if (quickRoundTrips(*run)) break;
    }
  }
  // A key during the random wait: the square comes at once, and the notice. The key goes again
  // until the notice is there, for one that came before the wait began is dropped.
  ASSERT_TRUE(session.startLevel("1"));
  const std::string notice =
      "NO CHEATING! (Read the Help if you don't know what to do.) Press a key.";
  ASSERT_TRUE(session.sendUntil(
      "x", [&] { return session.rowText(20).starts_with(notice); }, 5s, 300ms))
      << session.screenText();
  // A square on row 20 under the notice is hidden by it.
  const std::optional<Stimulus> cheated = findStimulus(session);
  EXPECT_TRUE(session.waitFor([&] { return lineCount(log) == runs.size() + 2; }, 5s));
  ASSERT_TRUE(session.sendUntil(
      f1Key, [&] { return session.showsRow(5, menuText); }, 10s));
  session.send("q\r");
  ASSERT_EQ(session.pressUntilExit(" ", 20s), 0);

  std::ifstream file(log);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), runs.size() + 2);
  EXPECT_EQ(lines[0],
            "date and time,level,row,column,stimulus,key,outcome,shown time,precise ms,disturbed");
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const TimedRun& run = runs[i];
    SCOPED_TRACE(lines[i + 1]);
    const std::vector<std::string> f = fieldsOf(lines[i + 1]);
    ASSERT_EQ(f.size(), 10u);
    EXPECT_LT(std::abs(secondsAgo(f[0])), 120.0) << f[0];
    EXPECT_EQ(f[1], std::to_string(run.level));
    EXPECT_EQ(f[2], std::to_string(run.stimulus.row));
    EXPECT_EQ(f[3], std::to_string(run.stimulus.column));
    EXPECT_EQ(f[4], run.stimulus.name);
    EXPECT_EQ(f[5], run.key);
    EXPECT_EQ(f[6], run.level == 1 ? "any" : "right");
    EXPECT_EQ(f[7], run.shownTime);
    EXPECT_EQ(f[8].size() - f[8].find('.'), 4u);  // three decimals
    const double precise = std::stod(f[8]);
    // And a millisecond to spare either way.
    EXPECT_GT(precise, run.harnessMs - run.stimulusToWaitMs - 1.0);
    EXPECT_LT(precise, run.harnessMs + run.shiftToStimulusMs + run.keyToReportMs + 1.0);
  }
  const std::vector<std::string> f = fieldsOf(lines.back());
  ASSERT_EQ(f.size(), 10u);
  EXPECT_EQ(f[1], "1");
  if (cheated) {
    EXPECT_EQ(f[2], std::to_string(cheated->row));
    EXPECT_EQ(f[3], std::to_string(cheated->column));
    EXPECT_EQ(f[4], cheated->name);
  } else {
    EXPECT_EQ(f[2], "20");
    EXPECT_LE(std::stoi(f[3]), static_cast<int>(notice.size()));
  }
  EXPECT_EQ(f[5], "x");
  EXPECT_EQ(f[6], "cheating");
  EXPECT_EQ(f[7], "");
  // The key was read before the square went out: no time at all, or a little less.
  const double early = std::stod(f[8]);
  EXPECT_LE(early, 0.0);
  EXPECT_GT(early, -1.0);
}

}  // namespace
}  // namespace rt::e2e
