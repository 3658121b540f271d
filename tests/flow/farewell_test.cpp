// The farewell screen: its scroll, its pauses and the end of the program.
#include <gtest/gtest.h>

#include <string>

#include "support/known_rows.h"
#include "support/program_run.h"
#include "support/screen_expect.h"
#include "support/screen_text.h"

namespace rt {
namespace {

using namespace test;

const std::string thanks = rowWith(15, "VORNEXSOFT has given the world this wonderful gift.");
const std::string thanksColors =
    "..............iiiiiihhhh.333.33333.333.33333.3333.333333333.33333...............";
const std::string support = rowWith(14, "By using VORNEXSOFT's non-cost products, You support:");
const std::string supportColors =
    ".............33.33333.iiiiiihhhh33.33333333.333333333.333.33333333..............";
const std::string ecology = rowWith(29, "- Ecological Thinking");
const std::string ecologyColors =
    "............................2.2222222222.22222222...............................";
const std::string address = rowWith(40, "https://www.vornexsoft.example/products/");
const std::string addressColors =
    ".......................................2222222222222222222222222222222222222222.";

double seconds(MonoMicros at) { return static_cast<double>(at) / 1e6; }

TEST(Farewell, WrittenOnRows10To25ThenScrolledUpByTheLineEndOnRow25) {
  ProgramRun run;
  run.host.keyAt(10.0, "k");
  EXPECT_EQ(run.run([&] { run.program.showFarewell(); }), 0);
  // What the person sees while the program waits for the key.
  const SimulatedHost::Frame& waiting = *run.host.frameAt(9.99);
  // The whole screen goes out as one picture, when the program waits for the key: the texts
  // were written on rows 10, 11 and 13 and have moved up with the scroll.
  EXPECT_EQ(run.host.framesPresentedAt(waiting.at), 1u);
  expectScreen(waiting.cells, {{9, thanks, thanksColors},
                               {10, support, supportColors},
                               {12, ecology, ecologyColors},
                               {25, address, addressColors}});
  EXPECT_FALSE(waiting.cursor.visible);
  // Drawn after the 2-second pause on a blank screen.
  EXPECT_NEAR(seconds(waiting.at), 2.0, 0.06);
  expectScreen(run.screenAt(1.9), {});
}

TEST(Farewell, AfterTheKeyOneSecondThenABlankSecondThenTheEnd) {
  ProgramRun run;
  run.host.keyAt(10.0, "k");
  EXPECT_EQ(run.run([&] { run.program.showFarewell(); }), 0);
  EXPECT_EQ(rowText(run.screenAt(10.9), 25), address);
  const SimulatedHost::Frame& cleared = run.host.lastFrame();
  EXPECT_NEAR(seconds(cleared.at), 11.0, 0.06);
  expectScreen(cleared.cells, {});
  EXPECT_NEAR(seconds(run.host.now()), 12.0, 0.12);
}

TEST(Farewell, AKeyDuringTheFirstPauseEndsTheWaitAtOnce) {
  ProgramRun run;
  run.host.keyAt(0.5, "k");
  EXPECT_EQ(run.run([&] { run.program.showFarewell(); }), 0);
  // The pause ends at 0.5 s, the screen is drawn, the typed key ends the wait at once.
  EXPECT_EQ(rowText(run.screenAt(0.5), 9), thanks);
  EXPECT_NEAR(seconds(run.host.lastFrame().at), 1.5, 0.06);
  EXPECT_NEAR(seconds(run.host.now()), 2.5, 0.12);
}

TEST(Farewell, KeysDuringTheLastPausesOnlyShortenThem) {
  ProgramRun run;
  run.host.keyAt(10.0, "k");
  run.host.keyAt(10.2, "a");  // ends the one-second pause after the key
  run.host.keyAt(10.4, "b");  // ends the blank second
  EXPECT_EQ(run.run([&] { run.program.showFarewell(); }), 0);
  EXPECT_EQ(seconds(run.host.lastFrame().at), 10.2);
  EXPECT_EQ(seconds(run.host.now()), 10.4);
}

TEST(Farewell, FromTheMenuTheProgramEndsWithStatusZero) {
  ProgramRun run;
  run.host.typeAt(9.0, "Q\r");
  run.host.keyAt(15.0, " ");
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(rowText(run.screenAt(14.0), 25), address);
  EXPECT_EQ(rowText(run.screenAt(14.0), 1), blankRow);  // the banner is gone
}

}  // namespace
}  // namespace rt
