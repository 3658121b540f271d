#include "support/program_run.h"

#include <stdexcept>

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
  return run([&] {
    if (level == 1) program.runLevel1();
    if (level == 2) program.runLevel2();
    if (level == 3) program.runLevel3();
  });
}

const CellGrid& ProgramRun::screenAt(double seconds) const {
  const SimulatedHost::Frame* frame = host.frameAt(seconds);
  if (frame == nullptr) throw std::logic_error("nothing was shown yet at that moment");
  return frame->cells;
}

}  // namespace rt::test
