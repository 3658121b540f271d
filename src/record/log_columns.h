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
//   disturbed      yes when the machine held the program back around the stimulus's write or
//                  the key's read for longer than the bound of TestRecord::disturbed, else no;
//                  a log written before this column was added has lines without it
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "test_recorder.h"

namespace rt {

inline constexpr std::string_view logHeader =
    "date and time,level,row,column,stimulus,key,outcome,shown time,precise ms,disturbed";
// The header of a log written before the disturbed column: its lines still read.
inline constexpr std::string_view logHeaderWithoutMark =
    "date and time,level,row,column,stimulus,key,outcome,shown time,precise ms";

// No line of a log is longer: the longest the program writes has some 120 bytes (a date with an
// offset to the second, the longest colour, key and outcome names, a precise time of 12 digits),
// and this leaves room for a CR, hand edits and names to come, while a reader can drop anything
// longer as soon as it has seen this much of it.
inline constexpr std::size_t longestLogLine = 512;

// Whether a line (without its line end) has the disturbed column: the header or a test's line as
// written since it was added.
bool hasDisturbedColumn(std::string_view line);

// One line of the log, with its line end.
std::string logLine(const TestRecord& record, std::string_view dateTime);

// What a summary needs of one line.
struct LogEntry {
  int level = 0;
  TestOutcome outcome = TestOutcome::anyKey;
  std::optional<int> shownMilliseconds;  // when the report showed a time
  long long preciseMicros = 0;
  bool disturbed = false;

  bool operator==(const LogEntry&) const = default;
};

// A line is read one of two ways, which take the same lines with the same values.
// In one pass, each byte looked at once as the columns come, without splitting the line first,
// into `entry`: for a line as the program writes it. Any other (a column in quotes but the
// key's, a line that is none) gives false here, and what `entry` holds then is no entry;
// readSplitLogLine decides on it.
bool readPlainLogLine(std::string_view line, LogEntry& entry);
// Split into its fields first as comma-separated values, then each field checked: any line.
std::optional<LogEntry> readSplitLogLine(std::string_view line);

// Nothing when the line is not a line of the log: longer than any, the wrong number of columns,
// or a column that holds what the program never writes there. A line without the disturbed
// column, as older logs have, reads as one without the mark. Inline, into the caller's own
// entry: a summary reads every line of a log through it.
inline std::optional<LogEntry> readLogLine(std::string_view line) {
  std::optional<LogEntry> entry(std::in_place);
  if (line.size() > longestLogLine) {
    entry.reset();
  } else if (!readPlainLogLine(line, *entry)) {
    entry = readSplitLogLine(line);
  }
  return entry;
}

}  // namespace rt
