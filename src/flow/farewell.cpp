// The farewell screen, the program's regular way out.
#include "program.h"

namespace rt {

void Program::showFarewell() { console.endProgram(0); }

}  // namespace rt
