// What a test level shows in a terminal: its square, found on the screen, and its reports.
#pragma once

#include <string>

#include "e2e/reaction_session.h"

namespace rt::e2e {

inline const std::string block = "\u2588";  // the square is two of them side by side
// Row 20's closing words after a key that is not one of the level's buttons.
inline const std::string anotherButton = "seconds, but you pressed another button. Press a key.";

// Where the square's first cell stands and its colour (a digit of rowColors); row 0: none.
struct Square {
  int row = 0;
  int column = 0;
  char color = '?';
};

// Waits out the random wait (up to ten seconds) for the square; row 0 if it never came.
Square waitForSquare(ReactionSession& session);

}  // namespace rt::e2e
