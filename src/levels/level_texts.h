// How each judged key is reported: the report line's colour and closing text, and the outcome
// kept in the record.
#pragma once

#include "program.h"

namespace rt {

// Level 1's closing text says nothing of the key.
inline constexpr ReactionReport anyKeyReport{4, "seconds. Press a key", TestOutcome::anyKey};
inline constexpr ReactionReport rightButtonReport{
    2, "seconds and you pressed the right button! Press a key.", TestOutcome::right};
inline constexpr ReactionReport wrongButtonReport{
    4, "seconds, but you pressed the wrong button. Press a key.", TestOutcome::wrong};
inline constexpr ReactionReport anotherButtonReport{
    4, "seconds, but you pressed another button. Press a key.", TestOutcome::another};

}  // namespace rt
