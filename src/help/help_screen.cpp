// The help screen that explains the three levels.
#include "program.h"

namespace rt {

void Program::showHelp() {}

}  // namespace rt
