// One line of a log as the summary's reference reads it: every column checked as --stats checks
// it, so that the two count the same lines and take the same values. A line as the program
// writes it is read in one pass; any other is split first, then checked field by field.
#pragma once

#include <string_view>

namespace reference {

enum Outcome { any, right, wrong, another, cheating, tooLong };

struct Entry {
  int level = 0, outcome = 0;
  long long shown = -1, precise = 0;  // thousandths; shown -1 when the report showed no time
  bool disturbed = false;
};

// A line as the program writes it, each byte looked at once: false for any other (a field quoted
// but the key, a level of more than one digit or a row or column of more than two, a line that
// is none), which readGeneral then decides on. What this takes, readGeneral takes alike.
bool readPlain(std::string_view line, Entry& entry);
// Any line, without its line end: false for one --stats cannot read.
bool readGeneral(std::string_view line, Entry& entry);

}  // namespace reference
