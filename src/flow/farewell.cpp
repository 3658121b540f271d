// The farewell screen, the program's regular way out.
#include "program.h"

namespace rt {

namespace {
// Forty characters, written at row 25, column 40.
constexpr std::string_view makerAddress = "https://www.vornexsoft.example/products/";
static_assert(makerAddress.size() == 40);
}  // namespace

void Program::showFarewell() {
  console.clearScreen();
  console.pauseSeconds(2);
  console.moveCursor(10, 15);
  console.setColor(18);
  console.printText("VORNEX");
  console.setColor(17);
  console.printText("SOFT");
  console.setColor(3);
  console.printSpaces(1);
  console.printLine("has given the world this wonderful gift.");
  console.printSpaces(13);
  console.printText("By using ");
  console.setColor(18);
  console.printText("VORNEX");
  console.setColor(17);
  console.printText("SOFT");
  console.setColor(3);
  console.printLine("'s non-cost products, You support:");
  console.moveCursor(13, 29);
  console.setColor(2);
  console.printLine("- Ecological Thinking");
  // The line end on row 25 scrolls the text view: the texts above move up one row.
  console.moveCursor(25, 40);
  console.printLine(makerAddress);
  console.waitForKey();
  console.pauseSeconds(1);
  console.clearScreen();
  console.pauseSeconds(1);
  console.endProgram(0);
}

}  // namespace rt
