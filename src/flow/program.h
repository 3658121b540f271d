// The program: its screens as routines without arguments, and the few variables they share.
// Built by the entry point (or a test) on the console it wants.
#pragma once

#include <limits>
#include <string>
#include <string_view>

#include "console.h"
#include "test_recorder.h"

namespace rt {

// The report line of a measured reaction: its colour, the text after the time, and the outcome
// that the level's judgement of the key gives the record.
struct ReactionReport {
  int color;
  std::string_view closingText;
  TestOutcome outcome;
};

class Program {
 public:
  explicit Program(Console& console) : console(console) {}

  // Where each finished test's record goes; none by default.
  void setRecorder(TestRecorder* recorder) { testRecorder = recorder; }

  // The start-up banner, then the menu loop; never returns.
  [[noreturn]] void run();

  // Program flow.
  void startUp();
  [[noreturn]] void menuLoop();
  void drawBanner();
  void drawMenuLine();
  [[noreturn]] void showFarewell();

  // The reaction tests.
  void runLevel1();
  void runLevel2();
  void runLevel3();

  // The measurement and the reports that every test ends with, in this order: measureReaction,
  // then reportCheating for a zero time, else reportReaction, which says so instead of giving a
  // time when the reaction was too long to measure.
  void measureReaction(bool consumeKey);
  void reportCheating(bool consumeKey);
  void reportReaction(const ReactionReport& report);

  // Help.
  void showHelp();

 private:
  // Hands the running test's record to the recorder, if there is one.
  void recordTest(TestOutcome outcome, std::string shownTime = {});

  Console& console;
  TestRecorder* testRecorder = nullptr;

  float repaintBanner = 0;
  std::string menuChoice;

  // The stimulus of the running test: where the square or button stands, the square's colour.
  float stimulusRow = 0;
  float stimulusColumn = 0;
  float squareColor = 0;
  // For the record: which level runs, Level 3's symbol, and the key that answered the stimulus.
  int testLevel = 0;
  char buttonSymbol = 0;
  std::string pressedKey;
  // The key-down that stopped the clock, when it typed nothing (a lone Shift).
  SilentKey silentKey = SilentKey::none;
  // The clock readings around the wait, and the reaction in seconds (whole milliseconds), or
  // tooLongToMeasure when it lies outside the millisecond count.
  float stimulusTime = 0;
  float responseTime = 0;
  float reactionTime = 0;
  // The same wait on the monotonic clock, to the microsecond, for the record.
  MonoMicros reactionMicros = 0;
  // Whether the machine held the program back around either of those readings.
  bool disturbed = false;
  // Not a number: never equal to 0, so never taken for cheating.
  static constexpr float tooLongToMeasure = std::numeric_limits<float>::quiet_NaN();
};

}  // namespace rt
