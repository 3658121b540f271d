// The reaction tests still to come.
#include "program.h"

namespace rt {

void Program::runLevel2() {}

void Program::runLevel3() {}

}  // namespace rt
