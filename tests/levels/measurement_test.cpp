// The reaction time from two clock readings, as the report line on row 20 shows it.
#include <gtest/gtest.h>

#include <string>

#include "support/known_rows.h"
#include "support/program_run.h"
#include "support/screen_text.h"

namespace rt {
namespace {

using namespace test;

struct Reading {
  const char* what;
  double stimulusReading;  // the time of day when the clock is first read, in seconds
  double reaction;         // seconds until the key, on the host's clock
  std::string report;      // row 20
};

// The readings hold hundredths in single precision, so the time of day shapes the result.
const Reading readings[] = {
    {"13:53:20.05 to .27, held as 50000.05078125 and 50000.26953125: 218.75 ms", 50000.05, 0.22,
     "You reacted in 0.219 seconds. Press a key"},
    {"08:00:00.05 to .27, held to 1/512 s", 28800.05, 0.22,
     "You reacted in 0.219 seconds. Press a key"},
    {"20:00:00.05 to .27, held to 1/128 s: 226.5625 ms", 72000.05, 0.22,
     "You reacted in 0.227 seconds. Press a key"},
    {"00:00:01.00 to 01.22, held finely: 220 ms", 1.00, 0.22,
     "You reacted in 0.22 seconds. Press a key"},
    {"50000.38 to .44, held as .37890625 and .44140625: 62.5 ms goes to even", 50000.38, 0.06,
     "You reacted in 0.062 seconds. Press a key"},
    {"exactly one second: no leading zero, two blanks", 50000.00, 1.00,
     "You reacted in  1 seconds. Press a key"},
    {"50000.00 to 50032.76, held as 50032.76171875", 50000.00, 32.76,
     "You reacted in  32.762 seconds. Press a key"},
    {"50000.00 to 50032.77: 32770 ms lies outside the millisecond count", 50000.00, 32.77,
     tooLongLine},
    {"far too long: 10 minutes", 50000.00, 600.0, tooLongLine},
    {"across midnight: 23:59:59.75 to 00:00:00.05", 86399.75, 0.30,
     "You reacted in 0.3 seconds. Press a key"},
    {"across midnight, 23:59:59.99 held as 86399.9921875, to 00:00:00.21", 86399.99, 0.22,
     "You reacted in 0.218 seconds. Press a key"},
    {"across midnight and too long", 86390.00, 40.0, tooLongLine},
};

TEST(Measurement, ReportsTheDifferenceOfTheHeldReadingsInWholeMilliseconds) {
  for (const Reading& reading : readings) {
    SCOPED_TRACE(reading.what);
    ProgramRun run(reading.stimulusReading);
    run.host.keyAt(reading.reaction, "k");
    run.host.keyAt(reading.reaction + 5.0, "c");  // ends the report
    run.run([&] {
      run.program.measureReaction(true);
      run.program.reportReaction({4, "seconds. Press a key", TestOutcome::anyKey});
    });
    ASSERT_FALSE(run.ranOut);
    EXPECT_EQ(run.host.now(), SimulatedHost::micros(reading.reaction + 5.0));
    EXPECT_EQ(rowText(run.screen(), 20), rowWith(1, reading.report));
    EXPECT_EQ(rowColors(run.screen(), 20), paint(blankColors(), 1, reading.report, 4));
    for (int row = 1; row <= 25; ++row) {
      if (row == 20) continue;
      EXPECT_EQ(rowText(run.screen(), row), blankRow) << row;
    }
  }
}

TEST(Measurement, AStepOfTheWallClockDuringTheWaitChangesNothingOfTheReaction) {
  // A 0.32 s reaction from 13:53:20.05: readings held as 50000.05078125 and 50000.37109375,
  // 320.3125 ms. The wall clock is set anew 0.1 s into the wait.
  struct Step {
    const char* what;
    double startOfDay;
    double step;  // seconds, later or (negative) earlier
    std::string report;
    double reaction = 0.32;
  };
  const std::string shown = "You reacted in 0.32 seconds. Press a key";
  const Step steps[] = {
      {"none", 50000.05, 0, shown},
      {"back by a second (an NTP or manual step)", 50000.05, -1, shown},
      {"back by 0.2 s", 50000.05, -0.2, shown},
      {"forward by a second", 50000.05, 1, shown},
      {"an hour back, the end of summer time", 50000.05, -3600, shown},
      {"an hour forward, the start of summer time", 50000.05, 3600, shown},
      // From 23:59:59.75, held to 1/128 s: 86399.75 and 0.07 a day later, 320 ms.
      {"none, across midnight", 86399.75, 0, shown},
      {"back across midnight and forth again", 86399.75, 0.2, shown},
      // From 23:59:59.95, held as 86399.953125, to 00:00:00.27: 316.875 ms, as without a step.
      {"back from just after midnight to the day before", 86399.95, -0.3,
       "You reacted in 0.317 seconds. Press a key"},
      // 08:00:00.05 to .37, held to 1/512 s as 28800.05078125 and 28800.369140625: 318.359375 ms.
      {"none, at 08:00", 28800.05, 0, "You reacted in 0.318 seconds. Press a key"},
      {"back by a second at 08:00", 28800.05, -1, "You reacted in 0.318 seconds. Press a key"},
      // The hundredths step where the wall clock's do: 13:53:20.059 to .374 reads .05 to .37.
      {"back by a second in the middle of a hundredth", 50000.059, -1, shown, 0.315},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    ProgramRun run(step.startOfDay);
    run.host.stepWallClockAt(0.1, step.step);
    run.host.keyAt(step.reaction, "k");
    run.host.keyAt(5.0, "c");  // ends the report
    run.run([&] {
      run.program.measureReaction(true);
      run.program.reportReaction({4, "seconds. Press a key", TestOutcome::anyKey});
    });
    ASSERT_FALSE(run.ranOut);
    EXPECT_EQ(rowText(run.screen(), 20), rowWith(1, step.report));
  }
}

TEST(Measurement, TheReportStaysUntilAKeyAndTheOneKeptWaitingEndsItAtOnce) {
  // Without the key taken by the measurement, the closing wait takes what is still buffered.
  ProgramRun run(50000.05);
  run.host.keyAt(0.22, "k");
  run.host.keyAt(0.22, "j");  // typed together with the k: it stays in the buffer
  run.run([&] {
    run.program.measureReaction(true);
    run.program.reportReaction(
        {2, "seconds and you pressed the right button! Press a key.", TestOutcome::right});
  });
  ASSERT_FALSE(run.ranOut);
  EXPECT_EQ(run.host.now(), SimulatedHost::micros(0.22));
  const std::string report =
      "You reacted in 0.219 seconds and you pressed the right button! Press a key.";
  EXPECT_EQ(rowText(run.screen(), 20), rowWith(1, report));
  EXPECT_EQ(rowColors(run.screen(), 20), paint(blankColors(), 1, report, 2));
}

}  // namespace
}  // namespace rt
