// The console's number text: a sign position ("-" or a blank), at most seven significant digits
// in fixed or scientific notation, and one trailing blank, e.g. " .219 ", "-12.5 ", " 1E+07 ".
#pragma once

#include <string>

namespace rt {

std::string formatNumber(float value);

}  // namespace rt
