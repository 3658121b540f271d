// A large log made up for the summary's benchmark: lines as the program writes them, with the
// levels, outcomes and times of a long record of real use, and a few lines it cannot read.
#pragma once

#include <string>

namespace rt::bench {

// Writes `lines` lines after the header; the same seed gives the same file. False when the file
// cannot be written.
bool writeLogFixture(const std::string& path, long lines, unsigned seed);

}  // namespace rt::bench
