// The log's columns, written once for the writer and the reader: one line for every test that
// reached its report, after a header line.
//   date and time  local, with the offset from UTC: 2024-05-01T14:03:22+02:00
//   level          1, 2 or 3
//   row, column    where the stimulus stood
//   stimulus       the square's colour ("light cyan") or the button's symbol ("A")
//   key            the key that answered, by name ("a", "Space", "F1"); a modifier or lock key
//                  alone, which types nothing, by its own name ("Shift", "Caps Lock") where
//                  the host could tell it, else "none"
//   outcome        any, right, wrong, another, cheating or too long
//   shown time     the time as the report showed it ("0.219"), empty when it showed none
//   precise ms     the reaction on the monotonic clock, in milliseconds with three decimals
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "test_recorder.h"

namespace rt {

inline constexpr std::string_view logHeader =
    "date and time,level,row,column,stimulus,key,outcome,shown time,precise ms";

// One line of the log, with its line end.
std::string logLine(const TestRecord& record, std::string_view dateTime);

// What a summary needs of one line.
struct LogEntry {
  int level = 0;
  TestOutcome outcome = TestOutcome::anyKey;
  std::optional<int> shownMilliseconds;  // when the report showed a time
  long long preciseMicros = 0;
};

// Nothing when the line is not a line of the log: the wrong number of columns, or a column that
// holds what the program never writes there.
std::optional<LogEntry> readLogLine(std::string_view line);

}  // namespace rt
