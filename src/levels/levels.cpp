// The reaction tests still to come.
#include "program.h"

namespace rt {

void Program::runLevel3() {}

}  // namespace rt
