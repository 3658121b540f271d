// The help screen as a person sees it, and how it ends.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "key_codes.h"
#include "support/known_rows.h"
#include "support/program_run.h"
#include "support/screen_expect.h"
#include "support/screen_text.h"

namespace rt {
namespace {

using namespace test;

// Blank rows are all the rows not listed.
const std::vector<ExpectedRow> helpScreen = {
    {2, rowWith(28, "VORNEXSOFT Reaction Test"),
     "...........................2222221111.44444444.4444............................."},
    {4, rowWith(34, "Level 1 test"),
     ".................................55555.5.5555..................................."},
    {5,
     "The test starts with an black screen. Within 10 seconds a square \u2588\u2588 of any color",
     "333.3333.333333.3333.33.33333.3333333.333333.33.3333333.3.333333.33.33.333.33333"},
    {6, "will appear on any position of the screen. You shall press the space bar or some",
     "3333.333333.33.333.33333333.33.333.3333333.333.33333.33333.333.33333.333.33.3333"},
    {7, rowWith(1, "other key as quickly as you can. The program tells you how fast you reacted."),
     "33333.333.33.3333333.33.333.3333.333.3333333.33333.333.333.3333.333.33333333...."},
    {9, rowWith(34, "Level 2 test"),
     ".................................55555.5.5555..................................."},
    {10,
     rowWith(1,
             "The test is like the Level 1 test, but the square \u2588\u2588 that appears is "
             "either red"),
     "333.3333.33.3333.333.33333.3.33333.333.333.333333.33.3333.3333333.33.333333.444."},
    {11, "or green. If it is red, press the [A] key and if it is green, press the [L] key.",
     "33.222223.33.33.33.4443.33333.333.444.333.333.33.33.33.222223.33333.333.222.3333"},
    {13, rowWith(34, "Level 3 test"),
     ".................................55555.5.5555..................................."},
    {14,
     rowWith(1, "This test is mostly like the previous ones, but a bit more complicated. After"),
     "3333.3333.33.333333.3333.333.33333333.33333.333.3.333.3333.333333333333.33333..."},
    {15,
     rowWith(1, "the black screen you will see a button (like [1] or [A]) anywhere on the screen"),
     "333.33333.333333.333.3333.333.3.333333.33333.555.33.5553.33333333.33.333.333333."},
    {16, rowWith(1, "and you shall press the same button on your keyboard. The buttons that may"),
     "333.333.33333.33333.333.3333.333333.33.3333.333333333.333.3333333.3333.333......"},
    {17, rowWith(1, "appear are limited to the digits 0-9 and letters A-Z."),
     "333333.333.3333333.33.333.333333.555.333.3333333.5553..........................."},
    {20, rowWith(1, "Press a key."),
     "33333.3.3333...................................................................."},
};

// The direct call, the menu choice and the key typed ahead are all held to this one table, so a
// changed help text is corrected in a single place.
void expectHelpScreen(const CellGrid& screen) { expectScreen(screen, helpScreen); }

// showHelp is called directly, without the menu, and the clock is simulated: the only key comes at
// 30 seconds, so the wait must last exactly that long and then return by itself.
TEST(HelpScreen, ShowsTheThreeLevelsAndWaitsForAKeyWithTheCursorHidden) {
  ProgramRun run;
  run.host.keyAt(30.0, keys::down);  // an extended key ends the wait too
  run.run([&] { run.program.showHelp(); });
  EXPECT_FALSE(run.ranOut);
  // The clock stands at the moment of the key, so closing the help screen adds no delay of its
  // own.
  EXPECT_EQ(run.host.now(), SimulatedHost::micros(30.0));
  const SimulatedHost::Frame& waiting = run.host.lastFrame();
  expectHelpScreen(waiting.cells);
  EXPECT_FALSE(waiting.cursor.visible);
  // The colour of the last line drawn stays current after the return, and so does the cursor's
  // place: row 21, one below "Press a key." on row 20.
  EXPECT_EQ(run.console.currentColor(), 3);
  EXPECT_EQ(run.console.cursorRow(), 21);
}

// A modifier is a key-down that types nothing. The help screen must go on waiting after it, so the
// run ends by running out of input and not by showHelp returning.
TEST(HelpScreen, ModifierKeysAloneDoNotEndIt) {
  ProgramRun run;
  run.host.modifierAt(1.0);
  run.run([&] { run.program.showHelp(); });
  EXPECT_TRUE(run.ranOut);
}

// The choice counts in either case, with a leading blank and in quotes. Each spelling gets a fresh
// run, so nothing carries over from the one before.
TEST(HelpScreen, FromTheMenuAndBackThroughTheLoopTop) {
  for (const char* choice : {"h", "H", " h", "\"H\""}) {
    ProgramRun run;
    run.host.typeAt(9.0, std::string(choice) + "\r");
    // This key sets the moments looked at below: 19.9 is just before it, with the help still up,
    // and 20.5 is inside the cleared second that follows it.
    run.host.keyAt(20.0, " ");
    run.run();
    SCOPED_TRACE(choice);
    expectHelpScreen(run.screenAt(19.9));
    // The loop top: a cleared screen for one second, then the banner without the version.
    EXPECT_EQ(rowText(run.screenAt(20.5), 2), blankRow);
    EXPECT_EQ(rowText(run.screen(), 1), rowWith(35, "VORNEXSOFT"));
    EXPECT_EQ(rowText(run.screen(), 5),
              rowWith(1, "Level 1 or Level 2 test or Level 3 test or H=Help or Q=Quit: "));
  }
}

// All three characters arrive at 9.0 seconds, so the help screen opens and closes without the
// clock moving. The test therefore walks the frames in order, as a look by time could not tell two
// frames of one moment apart.
TEST(HelpScreen, AKeyTypedAheadEndsItAtOnce) {
  ProgramRun run;
  run.host.typeAt(9.0, "h\rx");  // the x waits in the buffer while the help screen is drawn
  run.run();
  // The x is used up by the help screen, so the menu that follows gets no input and the run ends
  // while waiting there.
  EXPECT_TRUE(run.ranOut);
  const auto& frames = run.host.frames();
  // Zero also stands for "not found", which the assertion after the loop turns into a failure
  // before the index is used.
  std::size_t complete = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    // Row 20 is the last row of the help text, so a frame that has it has the rows above too. The
    // loop keeps the last such frame.
    if (rowText(frames[i].cells, 20) == rowWith(1, "Press a key.")) complete = i;
  }
  ASSERT_GT(complete, 0u);
  expectHelpScreen(frames[complete].cells);
  // Closed at the same moment: the loop top's cleared screen follows at once.
  EXPECT_EQ(frames[complete].at, SimulatedHost::micros(9.0));
  // Without a following frame the reads below would go past the end, so this has to stop the test.
  ASSERT_LT(complete + 1, frames.size());
  EXPECT_EQ(frames[complete + 1].at, SimulatedHost::micros(9.0));
  EXPECT_EQ(rowText(frames[complete + 1].cells, 20), blankRow);
}

}  // namespace
}  // namespace rt
