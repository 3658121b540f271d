// --stats FILE: reads a log and prints its summary. The header lines are skipped; every other line
// that cannot be read is skipped and counted, and the first one's number is named on standard
// error. Returns the exit status: 1 when the file cannot be read, holds no line of a log, or the
// summary cannot be written.
#pragma once

#include <string>

namespace rt {

int printStats(const std::string& path);

}  // namespace rt
