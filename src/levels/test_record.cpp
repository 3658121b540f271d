// The record of a finished test, for the recorder the entry point may have given the program.
#include "conversions.h"
#include "program.h"
#include "test_levels.h"

namespace rt {

void Program::recordTest(TestOutcome outcome, std::string shownTime) {
  if (testRecorder == nullptr) return;
  // The report is on the screen before its record is kept.
  console.showPicture();
  TestRecord record;
  record.level = testLevel;
  record.stimulusRow = roundToInt16(stimulusRow);
  record.stimulusColumn = roundToInt16(stimulusColumn);
  const TestLevel* const level = testLevelNumbered(testLevel);
  if (level != nullptr && level->showsButton) {
    record.buttonSymbol = buttonSymbol;
  } else {
    record.squareColor = roundToInt16(squareColor);
  }
  record.pressedKey = pressedKey;
  if (pressedKey.empty()) record.silentKey = silentKey;
  record.outcome = outcome;
  record.shownTime = std::move(shownTime);
  record.reactionMicros = reactionMicros;
  record.disturbed = disturbed;
  testRecorder->recordTest(record);
}

}  // namespace rt
