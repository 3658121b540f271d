// What the guardian costs the program: two instances, A and B, measured turn about, first both
// with their guardians and then with B's killed (which leaves B running as before). Two instances
// differ in more than the guardian, so the cost is the change in B - A, trial by trial, between
// the two phases.
#pragma once

#include <string>

namespace rt::bench {

// Prints, for the key to echo round trip at the menu (300 trials a phase) and for each of
// `levels` the Shift press to stimulus round trip (`runs` runs a phase), both phases, the
// guardian's estimated cost and its spread; for the levels' second phase the stimulus's writes
// and bytes and the reported time's distance from a perfect program's; then the wake-ups of A's
// guardians meanwhile.
void compareWithoutGuardian(const std::string& binary, int runs, const std::string& levels);

}  // namespace rt::bench
