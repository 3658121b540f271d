#include "support/program_run.h"

#include <stdexcept>

#include "test_levels.h"

namespace rt::test {

std::optional<int> ProgramRun::run(const std::function<void()>& routine) {
  try {
    if (routine) {
      routine();
    } else {
      program.run();
    }
  } catch (const ProgramEnded& ended) {
    return ended.status;
  } catch (const ScriptRanOut&) {
    ranOut = true;
  }
  return std::nullopt;
}

std::optional<int> ProgramRun::runLevel(int level) {
  const TestLevel* const routine = testLevelNumbered(level);
  if (routine == nullptr) throw std::invalid_argument("there is no such level");
  return run([&] { (program.*routine->run)(); });
}

const CellGrid& ProgramRun::screenAt(double seconds) const {
  const SimulatedHost::Frame* frame = host.frameAt(seconds);
  if (frame == nullptr) throw std::logic_error("nothing was shown yet at that moment");
  return frame->cells;
}

}  // namespace rt::test
