// The program with its guardian beside the same program with the guardian killed (which leaves
// it running as before), measured turn about so that both meet the same load of the machine.
#pragma once

#include <string>

namespace rt::bench {

// Prints, for each: the key to echo round trip at the menu, and for each of `levels` over `runs`
// runs the Shift press to stimulus round trip, the stimulus's writes and bytes and the reported
// time's distance from a perfect program's; then the guardian's wake-ups meanwhile.
void compareWithoutGuardian(const std::string& binary, int runs, const std::string& levels);

}  // namespace rt::bench
