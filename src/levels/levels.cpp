// The three reaction tests.
#include "program.h"

namespace rt {

void Program::runLevel1() {}

void Program::runLevel2() {}

void Program::runLevel3() {}

}  // namespace rt
