// The start-up banner and the menu loop.
#include <algorithm>
#include <string>

#include "program.h"
#include "screen_pieces.h"
#include "screen_texts.h"
#include "test_levels.h"
#include "version.h"

namespace rt {

namespace {

// The banner as the start-up shows it, each piece after its pause; the loop top draws the same
// pieces without the pauses and without the version, which only the first screen shows.
struct BannerPiece {
  int startUpPause;  // seconds before the piece, at start-up
  Piece piece;
  bool firstScreenOnly = false;
};

const BannerPiece banner[] = {
    {1, {at(1, 35), 2, std::string(makerFirstHalf)}},
    {1, {continues, 1, std::string(makerSecondHalf)}},
    {1, {at(2, 34), 20, "Reaction Test", lineEnd}},
    {0, {at(1, 71), 4, std::string("v").append(programVersion), lineEnd}, true},
};

// Eleven pieces at the cursor, none ending the line; the typing that follows is red.
const Piece menuLine[] = {
    {continues, 2, "Level "},           // 1
    {continues, 4, "1"},                // 2
    {continues, 2, " or Level "},       // 3
    {continues, 4, "2"},                // 4
    {continues, 2, " test or Level "},  // 5
    {continues, 4, "3 "},               // 6
    {continues, 2, "test or "},         // 7
    {continues, 4, "H"},                // 8
    {continues, 2, "=Help or "},        // 9
    {continues, 4, "Q"},                // 10
    {continues, 2, "=Quit: "},          // 11
};
constexpr int typingColor = 4;

}  // namespace

void Program::run() {
  startUp();
  menuLoop();
}

void Program::startUp() {
  console.pauseSeconds(1);  // the screen still shows what was there before
  console.clearScreen();
  for (const BannerPiece& step : banner) {
    if (step.startUpPause > 0) console.pauseSeconds(step.startUpPause);
    drawPieces(console, {&step.piece, 1});
  }
  console.pauseSeconds(4);
  console.moveCursor(5, 1);
  console.seedRandom(static_cast<double>(console.clockSeconds()));
}

void Program::menuLoop() {
  for (;;) {
    if (repaintBanner != 0) {
      console.clearScreen();
      console.pauseSeconds(1);
      drawBanner();
      console.moveCursor(5, 1);
    }
    repaintBanner = 1;
    drawMenuLine();
    menuChoice = console.readLine("");
    const auto level = std::ranges::find(testLevels, menuChoice, &TestLevel::choice);
    if (level != testLevels.end()) {
      (this->*level->run)();
    } else if (menuChoice == "H" || menuChoice == "h") {
      showHelp();
    } else if (menuChoice == "Q" || menuChoice == "q") {
      showFarewell();
    }
  }
}

void Program::drawBanner() {
  for (const BannerPiece& step : banner) {
    if (!step.firstScreenOnly) drawPieces(console, {&step.piece, 1});
  }
}

void Program::drawMenuLine() {
  drawPieces(console, menuLine);
  console.setColor(typingColor);
}

}  // namespace rt
