// Level 3: a labelled button such as [A] or [7]; the key of its symbol stops the clock rightly.
#include <string>

#include "conversions.h"
#include "level_texts.h"
#include "program.h"

namespace rt {

namespace {
// In keyboard order: the digit row 1 to 0, then the letter rows Q to P, A to L, Z to M.
constexpr std::string_view buttonSymbols = "1234567890QWERTYUIOPASDFGHJKLZXCVBNM";
}  // namespace

void Program::runLevel3() {
  testLevel = 3;
  stimulusColumn = console.randomInt(77);
  stimulusRow = console.randomInt(20);
  const float symbolDraw = console.randomInt(36);
  buttonSymbol = buttonSymbols[static_cast<std::size_t>(roundToInt16(symbolDraw) - 1)];
  const int symbolCode = static_cast<unsigned char>(buttonSymbol);
  const int symbolCodePlus32 = symbolCode + 32;
  // A letter counts in either case. A digit counts only as itself: its code + 32 is the code of
  // an upper-case letter (0 and P, 7 and W), a different key.
  const bool symbolIsLetter = symbolCode >= 'A';
  console.clearScreen();
  console.moveCursor(roundToInt16(stimulusRow), roundToInt16(stimulusColumn));
  console.setColor(4);
  console.pauseSeconds(roundToInt32(console.randomInt(10)));
  console.printText("[");
  console.printText(std::string_view(&buttonSymbol, 1));
  console.printLine("]");
  measureReaction(false);
  if (reactionTime == 0) {
    reportCheating(false);
    return;
  }
  // The oldest waiting key. A Shift alone that stopped the clock with nothing typed leaves no
  // key at all, and no key is not the symbol's key: code -1 matches nothing.
  pressedKey = console.readKey();
  const int keyCode = pressedKey.empty() ? -1 : static_cast<unsigned char>(pressedKey[0]);
  if (keyCode == symbolCode || (symbolIsLetter && keyCode == symbolCodePlus32)) {
    reportReaction(rightButtonReport);
  } else {
    reportReaction(wrongButtonReport);
  }
}

}  // namespace rt
