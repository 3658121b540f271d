// The start-up banner and the menu loop.
#include "conversions.h"
#include "program.h"

namespace rt {

namespace {
constexpr std::string_view makerFirstHalf = "VORNEX";
constexpr std::string_view makerSecondHalf = "SOFT";
constexpr std::string_view title = "Reaction Test";
constexpr std::string_view version = "v24.02.98";
}  // namespace

void Program::run() {
  startUp();
  menuLoop();
}

void Program::startUp() {
  console.pauseSeconds(1);  // the screen still shows what was there before
  console.clearScreen();
  console.pauseSeconds(1);
  console.moveCursor(1, 35);
  console.setColor(2);
  console.printText(makerFirstHalf);
  console.pauseSeconds(1);
  console.setColor(1);
  console.printText(makerSecondHalf);
  console.pauseSeconds(1);
  console.moveCursor(2, 34);
  console.setColor(20);
  console.printLine(title);
  console.moveCursor(1, 71);
  console.setColor(4);
  console.printLine(version);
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
    if (menuChoice == "1") {
      runLevel1();
    } else if (menuChoice == "2") {
      runLevel2();
    } else if (menuChoice == "3") {
      runLevel3();
    } else if (menuChoice == "H" || menuChoice == "h") {
      showHelp();
    } else if (menuChoice == "Q" || menuChoice == "q") {
      showFarewell();
    }
  }
}

void Program::drawBanner() {
  console.moveCursor(1, 35);
  console.setColor(2);
  console.printText(makerFirstHalf);
  console.setColor(1);
  console.printText(makerSecondHalf);
  console.moveCursor(2, 34);
  console.setColor(20);
  console.printLine(title);
}

void Program::drawMenuLine() {
  struct Piece {
    int color;
    std::string_view text;
  };
  static constexpr Piece pieces[] = {
      {2, "Level "},   {4, "1"}, {2, " or Level "}, {4, "2"}, {2, " test or Level "}, {4, "3 "},
      {2, "test or "}, {4, "H"}, {2, "=Help or "},  {4, "Q"}, {2, "=Quit: "},
  };
  for (const Piece& piece : pieces) {
    console.setColor(piece.color);
    console.printText(piece.text);
  }
  console.setColor(4);
}

}  // namespace rt
