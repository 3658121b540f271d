// The start-up banner and the menu loop, screen by screen, at the moments a person sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "key_codes.h"
#include "support/known_rows.h"
#include "support/program_run.h"
#include "support/screen_text.h"
#include "timer_ticks.h"

namespace rt {
namespace {

using namespace test;

// Moment of timer tick n in seconds: the pauses of the banner end on ticks 18, 36, 54, 72, 145.
double tick(int n) { return static_cast<double>(tickTime(0, n)) / 1e6; }

void expectBlank(const CellGrid& screen) {
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(rowText(screen, row), blankRow) << row;
}

void expectRowsBlankExcept(const CellGrid& screen, std::initializer_list<int> rows) {
  for (int row = 1; row <= 25; ++row) {
    if (std::find(rows.begin(), rows.end(), row) != rows.end()) continue;
    EXPECT_EQ(rowText(screen, row), blankRow) << row;
  }
}

TEST(StartUp, BannerAppearsPieceByPieceWithItsPauses) {
  ProgramRun run;
  run.run();
  ASSERT_TRUE(run.ranOut);
  // The first second shows what was on the terminal before: nothing is drawn.
  EXPECT_EQ(run.host.frameAt(tick(18) - 0.001), nullptr);
  expectBlank(run.screenAt(tick(18)));
  expectBlank(run.screenAt(tick(36) - 0.001));

  const CellGrid& logoHalf = run.screenAt(tick(36));
  EXPECT_EQ(rowText(logoHalf, 1), rowWith(35, "VORNEX"));
  EXPECT_EQ(rowColors(logoHalf, 1), std::string(34, '.') + "222222" + std::string(40, '.'));
  expectRowsBlankExcept(logoHalf, {1});

  const CellGrid& logo = run.screenAt(tick(54));
  EXPECT_EQ(rowText(logo, 1), bannerRow1);
  EXPECT_EQ(rowColors(logo, 1), bannerColors1);
  expectRowsBlankExcept(logo, {1});

  const CellGrid& banner = run.screenAt(tick(72));
  EXPECT_EQ(rowText(banner, 1), rowWith(35, "VORNEXSOFT" + std::string(26, ' ') + "v24.02.98"));
  EXPECT_EQ(rowColors(banner, 1), bannerColors1.substr(0, 70) + "444444444.");
  EXPECT_EQ(rowText(banner, 2), bannerRow2);
  EXPECT_EQ(rowColors(banner, 2), bannerColors2);
  expectRowsBlankExcept(banner, {1, 2});
  EXPECT_EQ(run.screenAt(tick(145) - 0.001), banner);

  const SimulatedHost::Frame& menu = *run.host.frameAt(tick(145));
  EXPECT_EQ(rowText(menu.cells, 5), menuRow);
  EXPECT_EQ(rowColors(menu.cells, 5), menuColors);
  EXPECT_EQ(rowText(menu.cells, 1), rowText(banner, 1));
  expectRowsBlankExcept(menu.cells, {1, 2, 5});
  EXPECT_EQ(menu.cursor, (CursorState{true, CursorShape::Underline, 5, 62}));
}

TEST(StartUp, KeysDuringTheBannerEndThePauseRunningAndWaitInTheInput) {
  ProgramRun run;
  run.host.keyAt(0.3, "a");  // ends the first pause
  run.host.keyAt(5.0, "1");  // ends the four-second pause
  run.run();
  expectBlank(run.screenAt(0.3));
  EXPECT_EQ(run.host.frameAt(0.299), nullptr);
  // The next pause runs its full 18 ticks, counted from 0.3 s, which lies in tick 5.
  expectBlank(run.screenAt(tick(5 + 18) - 0.001));
  EXPECT_EQ(rowText(run.screenAt(tick(5 + 18)), 1), rowWith(35, "VORNEX"));
  const CellGrid& menu = run.screenAt(5.0);
  EXPECT_EQ(rowText(menu, 5), menuRow.substr(0, 61) + "a1" + std::string(17, ' '));
  EXPECT_EQ(rowColors(menu, 5), menuColors.substr(0, 61) + "44" + std::string(17, '.'));
}

TEST(MenuLoop, UnrecognisedChoicesRedrawTheBannerWithoutTheVersion) {
  for (const char* choice : {"", "   ", "L", "l", "11", "1a", "one", "help", "quit", "Qq"}) {
    ProgramRun run;
    run.host.typeAt(9.0, std::string(choice) + "\r");
    run.run();
    SCOPED_TRACE(choice);
    EXPECT_TRUE(run.ranOut);
    expectBlank(run.screenAt(9.0));
    expectBlank(run.screenAt(9.9));
    const SimulatedHost::Frame& redrawn = run.host.lastFrame();
    EXPECT_NEAR(static_cast<double>(redrawn.at) / 1e6, 10.0, 0.06);
    EXPECT_EQ(rowText(redrawn.cells, 1), bannerRow1);
    EXPECT_EQ(rowColors(redrawn.cells, 1), bannerColors1);
    EXPECT_EQ(rowText(redrawn.cells, 2), bannerRow2);
    EXPECT_EQ(rowColors(redrawn.cells, 2), bannerColors2);
    EXPECT_EQ(rowText(redrawn.cells, 5), menuRow);
    EXPECT_EQ(rowColors(redrawn.cells, 5), menuColors);
    expectRowsBlankExcept(redrawn.cells, {1, 2, 5});
    EXPECT_EQ(redrawn.cursor, (CursorState{true, CursorShape::Underline, 5, 62}));
  }
}

TEST(MenuLoop, QuitEndsTheProgramWithStatusZero) {
  for (const char* choice : {"q", "Q", "  q ", "\"Q\""}) {
    ProgramRun run;
    run.host.typeAt(9.0, std::string(choice) + "\r");
    run.host.keyAt(12.0, "k");  // for the farewell screen, which waits for a key
    EXPECT_EQ(run.run(), 0) << choice;
  }
}

TEST(MenuLoop, RedoFromStartKeepsTheMenuAndTakesTheNextLine) {
  ProgramRun run;
  run.host.typeAt(9.0, "Q,\r");
  run.host.typeAt(10.0, "x\r");
  run.run();
  const CellGrid& retry = run.screenAt(9.5);
  EXPECT_EQ(rowText(retry, 5), menuRow.substr(0, 61) + "Q," + std::string(17, ' '));
  EXPECT_EQ(rowText(retry, 7), rowWith(1, "Redo from start"));
  expectBlank(run.screenAt(10.5));
  EXPECT_EQ(rowText(run.screen(), 5), menuRow);
}

TEST(MenuLoop, CtrlCAtTheMenuEndsThroughTheBreakMessages) {
  ProgramRun run;
  run.host.typeAt(9.0, "2\x03");
  run.host.keyAt(11.0, keys::up);  // any key, an extended one too
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(rowText(run.screen(), 5), menuRow.substr(0, 61) + "2*Break*" + std::string(11, ' '));
  EXPECT_EQ(rowText(run.screen(), 6), rowWith(1, "Hit any key to return to system"));
  EXPECT_EQ(run.host.now(), SimulatedHost::micros(11.0));
}

}  // namespace
}  // namespace rt
