// The help screen that explains the three levels.
#include <string>

#include "program.h"

namespace rt {

namespace {
// Two full blocks, the square as the tests show it.
const std::string square = "\xDB\xDB";
}  // namespace

void Program::showHelp() {
  // One piece a line: where it goes, its colour, its text, and whether the line ends after it.
  const auto text = [this](int color, std::string_view piece) {
    console.setColor(color);
    console.printText(piece);
  };
  const auto line = [this](int color, std::string_view piece) {
    console.setColor(color);
    console.printLine(piece);
  };
  console.clearScreen();
  console.moveCursor(2, 28);
  text(2, "VORNEX");
  text(1, "SOFT");
  line(4, " Reaction Test");

  console.moveCursor(4, 34);
  line(5, "Level 1 test");
  console.moveCursor(5, 1);
  line(3, "The test starts with an black screen. Within 10 seconds a square " + square +
              " of any color");
  line(3, "will appear on any position of the screen. You shall press the space bar or some");
  line(3, "other key as quickly as you can. The program tells you how fast you reacted.");

  console.moveCursor(9, 34);
  line(5, "Level 2 test");
  console.moveCursor(10, 1);
  text(3,
       "The test is like the Level 1 test, but the square " + square + " that appears is either");
  line(4, " red");
  text(3, "or ");
  text(2, "green");
  text(3, ". If it is ");
  text(4, "red");
  text(3, ", press the ");
  text(4, "[A]");
  text(3, " key and if it is ");
  text(2, "green");
  text(3, ", press the ");
  text(2, "[L]");
  line(3, " key.");

  console.moveCursor(13, 34);
  line(5, "Level 3 test");
  line(3, "This test is mostly like the previous ones, but a bit more complicated. After");
  text(3, "the black screen you will see a button (like ");
  text(5, "[1]");
  text(3, " or ");
  text(5, "[A]");
  line(3, ") anywhere on the screen");
  line(3, "and you shall press the same button on your keyboard. The buttons that may");
  text(3, "appear are limited to the digits ");
  text(5, "0-9");
  text(3, " and letters ");
  text(5, "A-Z");
  line(3, ".");

  console.moveCursor(20, 1);
  line(3, "Press a key.");
  console.waitForKey();
}

}  // namespace rt
