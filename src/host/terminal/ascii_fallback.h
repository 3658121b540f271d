// What a terminal that does not decode UTF-8 is sent for a character above 127: its nearest
// ASCII form, so that no byte from 0x80 up reaches it (there 0x80 to 0x9f are controls).
#pragma once

namespace rt {

// Accented letters become their base letter, box drawing + - |, a no-break space a blank,
// anything else '?'. ASCII stays as it is.
char nearestAscii(char32_t character);

}  // namespace rt
