// One picture per wait: what the program draws goes out in one piece when it next reads the
// clock, waits, polls for a key, rings the bell or ends. A stimulus is whole on the display
// before the clock is read, and a whole screen goes out at once.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "key_codes.h"
#include "support/program_run.h"
#include "support/screen_text.h"

namespace rt {
namespace {

using test::rowText;
using test::rowWith;

const std::string fullBlock = "\u2588";

std::string screenText(const CellGrid& cells) {
  std::string text;
  for (int row = 1; row <= screenRows; ++row) text += rowText(cells, row) + "\n";
  return text;
}

bool isBlank(const CellGrid& cells) {
  for (int row = 1; row <= screenRows; ++row) {
    if (rowText(cells, row) != std::string(80, ' ')) return false;
  }
  return true;
}

// A Level 3 button: a symbol between brackets.
bool showsButton(const std::string& text) {
  for (std::size_t at = text.find('['); at != std::string::npos; at = text.find('[', at + 1)) {
    if (at + 2 < text.size() && text[at + 2] == ']' &&
        std::isalnum(static_cast<unsigned char>(text[at + 1])))
      return true;
  }
  return false;
}

// The first clock reading at or after `at`.
const SimulatedHost::Moment* readingFrom(const SimulatedHost& host, MonoMicros at) {
  for (const SimulatedHost::Moment& reading : host.clockReadings()) {
    if (reading.at >= at) return &reading;
  }
  return nullptr;
}

TEST(OnePicture, EachLevelsStimulusGoesOutWholeInOnePictureBeforeTheClockIsRead) {
  for (int level : {1, 2, 3}) {
    SCOPED_TRACE(level);
    test::ProgramRun run;
    run.host.keyAt(12.0, "a");  // after the longest wait: the reaction
    run.host.keyAt(14.0, " ");  // closes the report
    run.runLevel(level);
    ASSERT_FALSE(run.ranOut);
    // Before the stimulus only the cleared screen was shown.
    const auto& frames = run.host.frames();
    std::size_t shown = 0;
    while (shown < frames.size() && isBlank(frames[shown].cells)) ++shown;
    ASSERT_LT(shown, frames.size());
    const SimulatedHost::Frame& stimulus = frames[shown];
    const std::string text = screenText(stimulus.cells);
    EXPECT_TRUE(level == 3 ? showsButton(text) : text.find(fullBlock + fullBlock) != text.npos)
        << text;
    EXPECT_EQ(run.host.framesPresentedAt(stimulus.at), 1u);
    const SimulatedHost::Moment* reading = readingFrom(run.host, stimulus.at);
    ASSERT_NE(reading, nullptr);
    EXPECT_EQ(reading->at, stimulus.at);
    EXPECT_EQ(reading->framesBefore, shown + 1);  // the stimulus came out, and nothing after it
  }
}

TEST(OnePicture, TheHelpScreenGoesOutInOnePicture) {
  test::ProgramRun run;
  run.host.keyAt(30.0, "x");
  run.run([&] { run.program.showHelp(); });
  ASSERT_EQ(run.host.frames().size(), 1u);
  EXPECT_EQ(rowText(run.host.frames()[0].cells, 20), rowWith(1, "Press a key."));
}

TEST(OnePicture, TheFarewellGoesOutInOnePictureAfterItsBlankPause) {
  test::ProgramRun run;
  run.host.keyAt(10.0, "k");
  EXPECT_EQ(run.run([&] { run.program.showFarewell(); }), 0);
  const auto& frames = run.host.frames();
  ASSERT_GE(frames.size(), 2u);
  EXPECT_TRUE(isBlank(frames[0].cells));
  EXPECT_EQ(run.host.framesPresentedAt(frames[1].at), 1u);
  EXPECT_EQ(rowText(frames[1].cells, 25), rowWith(40, "https://www.vornexsoft.example/products/"));
}

TEST(OnePicture, TheMenuAfterTheLoopTopGoesOutInOnePictureWithItsCursor) {
  test::ProgramRun run;
  run.host.typeAt(9.0, "x\r");  // no such choice: the loop top
  run.run();
  ASSERT_TRUE(run.ranOut);
  const SimulatedHost::Frame& menu = run.host.lastFrame();
  EXPECT_EQ(run.host.framesPresentedAt(menu.at), 1u);
  EXPECT_EQ(rowText(menu.cells, 1), rowWith(35, "VORNEXSOFT"));
  EXPECT_EQ(menu.cursor, (CursorState{true, CursorShape::Underline, 5, 62}));
}

TEST(OnePicture, TheBellComesAfterThePictureDrawnBeforeIt) {
  test::ProgramRun run;
  run.host.keyAt(1.0, "a");
  run.host.keyAt(1.0, keys::up);  // refused with a beep, right behind the a
  run.host.keyAt(2.0, keys::enter);
  run.run([&] {
    run.console.moveCursor(5, 62);
    run.console.readLine("");
  });
  ASSERT_EQ(run.host.bellMoments().size(), 1u);
  const SimulatedHost::Moment& bell = run.host.bellMoments()[0];
  ASSERT_GT(bell.framesBefore, 0u);
  EXPECT_EQ(rowText(run.host.frames()[bell.framesBefore - 1].cells, 5), rowWith(62, "a"));
}

// A wake-up of the editor that brings no key for the line (a Shift alone here; in a terminal
// that reports key releases, every release) changes nothing on the screen: no picture goes out.
TEST(OnePicture, AKeyDownThatTypesNothingWhileTheEditorWaitsPresentsNothing) {
  test::ProgramRun run;
  run.host.keyAt(1.0, "a");
  run.host.modifierAt(2.0);
  run.host.keyAt(3.0, keys::enter);
  run.run([&] {
    run.console.moveCursor(5, 62);
    run.console.readLine("");
  });
  ASSERT_TRUE(run.host.scriptDone());
  EXPECT_EQ(run.host.framesPresentedAt(SimulatedHost::micros(1.0)), 1u);  // the echo
  EXPECT_EQ(run.host.framesPresentedAt(SimulatedHost::micros(2.0)), 0u);
}

TEST(OnePicture, TheEndOfTheProgramShowsWhatWasDrawnLast) {
  test::ProgramRun run;
  EXPECT_EQ(run.run([&] {
    run.console.moveCursor(3, 1);
    run.console.printText("last words");
    run.console.endProgram(0);
  }),
            0);
  EXPECT_EQ(rowText(run.screen(), 3), rowWith(1, "last words"));
}

}  // namespace
}  // namespace rt
