// A terminal and the Windows console keep no record of themselves: only --log keeps one there.
#include "record_options.h"

namespace rt {

std::unique_ptr<TestRecorder> platformRecord() { return nullptr; }

}  // namespace rt
