// The program on the simulated host, for tests that drive it with scripted keys.
#pragma once

#include <functional>
#include <optional>

#include "console.h"
#include "program.h"
#include "support/simulated_host.h"

namespace rt::test {

struct ProgramRun {
  explicit ProgramRun(double startOfDay = 12 * 3600.0) : host(startOfDay) {}

  // Runs `routine` (the whole program by default) until the program ends or waits for a key
  // that the script does not have. Returns the exit status if it ended.
  std::optional<int> run(const std::function<void()>& routine = {});
  // Runs the routine of Level `level` (1, 2 or 3) as run() does.
  std::optional<int> runLevel(int level);

  const CellGrid& screenAt(double seconds) const;
  const CellGrid& screen() const { return host.lastFrame().cells; }

  SimulatedHost host;
  Console console{host};
  Program program{console};
  bool ranOut = false;
};

}  // namespace rt::test
