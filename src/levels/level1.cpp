// Level 1: a square of a random colour at a random place; any key stops the clock.
#include "conversions.h"
#include "level_texts.h"
#include "program.h"
#include "screen_texts.h"

namespace rt {

void Program::runLevel1() {
  testLevel = 1;
  console.clearScreen();
  console.seedRandom(static_cast<double>(console.clockSeconds()));
  stimulusColumn = console.randomInt(78);
  stimulusRow = console.randomInt(20);
  squareColor = console.randomInt(15);
  console.moveCursor(roundToInt16(stimulusRow), roundToInt16(stimulusColumn));
  console.setColor(roundToInt16(squareColor));
  console.pauseSeconds(roundToInt32(console.randomInt(10)));
  console.printLine(square);
  measureReaction(true);
  if (reactionTime == 0) {
    reportCheating(true);
  } else {
    reportReaction(anyKeyReport);
  }
}

}  // namespace rt
