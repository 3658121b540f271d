// The program: its screens as routines without arguments, and the few variables they share.
// Built by the entry point (or a test) on the console it wants.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

namespace rt {

class Program {
 public:
  explicit Program(Console& console) : console(console) {}

  // The start-up banner, then the menu loop; never returns.
  [[noreturn]] void run();

  // Program flow.
  void startUp();
  [[noreturn]] void menuLoop();
  void drawBanner();
  void drawMenuLine();
  [[noreturn]] void showFarewell();

  // The reaction tests.
  void runLevel1();
  void runLevel2();
  void runLevel3();

  // Help.
  void showHelp();

 private:
  Console& console;

  float repaintBanner = 0;
  std::string menuChoice;
};

}  // namespace rt
