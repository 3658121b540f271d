// The three standard files, made sure of before the program opens anything of its own.
#pragma once

namespace rt {

// Holds the place of each of standard input, output and error that the program was started
// without (`2>&-`), with /dev/null opened the other way round: output there still fails as on a
// closed descriptor ("Bad file descriptor"), and so does input, but a file opened later can no
// longer take the number. A log opened as descriptor 2 would take in everything written to
// standard error. When /dev/null itself cannot be opened, the program ends at once with status
// 2: it could not even say why. Does nothing on Windows, whose handles are never given out again
// as the standard ones.
void openMissingStandardFiles();

}  // namespace rt
