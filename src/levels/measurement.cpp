// The reaction measurement that every level ends with, and its reports on row 20.
#include <cmath>
#include <cstdint>

#include "conversions.h"
#include "number_format.h"
#include "program.h"
#include "screen_pieces.h"

namespace rt {

namespace {

constexpr double secondsPerDay = 86400.0;
// The millisecond count is a 16-bit signed integer: roundToInt16 takes products below this.
constexpr double millisecondsLimit = 32767.5;

constexpr std::string_view reportOpening = "You reacted in ";
constexpr std::string_view cheatingNotice = "NO CHEATING! ";
constexpr std::string_view cheatingAdvice =
    "(Read the Help if you don't know what to do.) Press a key.";
constexpr std::string_view tooLongText = "Your reaction took too long to measure. Press a key.";

// The time as the report line reads once the leading zero is in: "0.219", "1.5".
std::string shownTime(float reactionTime) {
  std::string number = formatNumber(reactionTime);
  number.erase(0, number.find_first_not_of(' '));
  number.erase(number.find_last_not_of(' ') + 1);
  return number.starts_with('.') ? "0" + number : number;
}

}  // namespace

void Program::measureReaction(bool consumeKey) {
  // The readings come straight after the stimulus output and straight after the wait: whatever
  // lies between them is counted into the reaction.
  stimulusTime = console.clockSeconds();
  // Asked after the stimulus's readings and again after the key's: a wake-up at the key that the
  // machine kept waiting for a processor lengthens the reaction, out of reach of the readings
  // around the read.
  const std::optional<MonoMicros> waitedBefore = console.waitedForProcessor();
  if (consumeKey) {
    // Any key that readKey reports ends the wait; it is kept only for the record. The wait blocks
    // on the terminal between polls instead of spinning: a process that spins right after writing
    // to a terminal holds back the terminal's read of that write by up to a scheduler tick, which
    // would show the stimulus late and lengthen every reaction.
    pressedKey = console.waitForKey();
  } else {
    console.pauseSeconds(0);
  }
  // The second reading follows the first on the monotonic clock: a step of the wall clock in
  // between (summer time, a clock set anew) changes nothing of the reaction.
  responseTime = console.clockSecondsCarriedOn();
  reactionMicros = console.keyDownTakenAt() - console.pictureShownAt();
  const std::optional<MonoMicros> waitedAfter = console.waitedForProcessor();
  const MonoMicros keptWaiting = waitedBefore && waitedAfter ? *waitedAfter - *waitedBefore : 0;
  disturbed = console.pictureCallSpan() > heldBackBound ||
              console.keyDownCallSpan() > heldBackBound || keptWaiting > heldBackBound;
  silentKey = console.silentKeyTaken();

  // The clock falls back to 0 at midnight. The day is added in double precision, where the sum
  // is exact; stored as a float near 86400 it would be held only to 1/128 s.
  double response = responseTime;
  if (responseTime < stimulusTime) response += secondsPerDay;
  // Both readings are floats and the day is whole, so the difference and the product are exact
  // in double precision; the difference is never negative.
  const double milliseconds = (response - static_cast<double>(stimulusTime)) * 1000.0;
  if (milliseconds >= millisecondsLimit) {
    reactionTime = tooLongToMeasure;
  } else {
    const std::int16_t reactionMilliseconds = roundToInt16(milliseconds);
    reactionTime = static_cast<float>(reactionMilliseconds / 1000.0);
  }
}

void Program::reportCheating(bool consumeKey) {
  // The key that stopped the clock is still waiting unless the measurement took it: without
  // this, it would end the notice's wait at once.
  if (!consumeKey) pressedKey = console.readKey();
  const Piece notice[] = {
      {at(20, 1), 20, std::string(cheatingNotice)},
      {continues, 4, std::string(cheatingAdvice), lineEnd},
  };
  drawPieces(console, notice);
  recordTest(TestOutcome::cheating);
  console.waitForKey();
}

void Program::reportReaction(const ReactionReport& report) {
  if (std::isnan(reactionTime)) {
    // No time to show, and the level's judgement of the key means nothing without one.
    const Piece tooLong[] = {{at(20, 1), 4, std::string(tooLongText), lineEnd}};
    drawPieces(console, tooLong);
    recordTest(TestOutcome::tooLong);
  } else {
    const Piece line[] = {
        {at(20, 1), report.color, std::string(reportOpening)},
        {continues, report.color, Number{reactionTime}},
        {continues, report.color, std::string(report.closingText), lineEnd},
    };
    drawPieces(console, line);
    // The leading-zero correction: a time below 1 has a blank before its point, in column 16.
    if (reactionTime < 1) {
      const Piece leadingZero[] = {{at(20, 16), report.color, "0", lineEnd}};
      drawPieces(console, leadingZero);
    }
    recordTest(report.outcome, shownTime(reactionTime));
  }
  console.waitForKey();
}

}  // namespace rt
