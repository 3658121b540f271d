// The program as a command without a terminal: its arguments, standard input from /dev/null,
// and what it printed and returned.
#pragma once

#include <string>
#include <vector>

namespace rt::e2e {

struct Finished {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs a command, standard input from /dev/null and its output captured.
Finished run(std::vector<std::string> argv);
// Runs the binary with these arguments, the same way.
Finished runWithoutTerminal(const std::vector<std::string>& arguments);

}  // namespace rt::e2e
