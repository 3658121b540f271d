// Level 2: a red or a green square; A answers red, L answers green.
#include <string>

#include "conversions.h"
#include "level_texts.h"
#include "program.h"
#include "screen_texts.h"
#include "test_levels.h"

namespace rt {

void Program::runLevel2() {
  testLevel = 2;
  console.clearScreen();
  const float colorDraw = console.randomInt(2);
  squareColor = colorDraw == 1 ? redSquare : greenSquare;
  stimulusColumn = console.randomInt(78);
  stimulusRow = console.randomInt(20);
  console.moveCursor(roundToInt16(stimulusRow), roundToInt16(stimulusColumn));
  console.setColor(roundToInt16(squareColor));
  console.pauseSeconds(roundToInt32(console.randomInt(10)));
  console.printLine(square);
  measureReaction(false);
  if (reactionTime == 0) {
    reportCheating(false);
    return;
  }
  // The oldest waiting key: empty when a Shift alone stopped the clock and nothing was typed.
  pressedKey = console.readKey();
  const bool answersRed = pressedKey == "A" || pressedKey == "a";
  const bool answersGreen = pressedKey == "L" || pressedKey == "l";
  if (!answersRed && !answersGreen) {
    reportReaction(anotherButtonReport);
  } else if (answersRed == (colorDraw == 1)) {
    reportReaction(rightButtonReport);
  } else {
    reportReaction(wrongButtonReport);
  }
}

}  // namespace rt
