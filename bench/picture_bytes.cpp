#include "bench/picture_bytes.h"

#include <cstdio>
#include <random>

#include "bench/reaction_driver.h"

namespace rt::bench {

namespace {

using namespace std::chrono_literals;

void printBytes(const char* picture, std::size_t bytes) {
  std::printf("  %-46s %6zu bytes\n", picture, bytes);
}

}  // namespace

void measurePictureBytes(const std::string& binary) {
  std::printf("Bytes of each picture on the pseudo-terminal:\n");
  ReactionDriver driver(binary);
  // The terminal's queries are answered; the first pause runs on the screen as it was.
  driver.process().drainUntil(Clock::now() + 300ms);
  printBytes("first screen (the alternate screen, cleared)", driver.settle(shiftPress));
  driver.settle(shiftPress);  // the logo's first half
  driver.settle(shiftPress);  // its second half
  driver.settle(shiftPress);  // the title and the version
  printBytes("menu line", driver.settle(shiftPress));
  printBytes("echo of a typed key", driver.settle("x"));
  driver.clearInput();
  driver.settle("h");
  printBytes("help screen", driver.settle("\r"));
  printBytes("loop top after the help screen", driver.settle(" "));
  printBytes("banner and menu line after the loop top", driver.settle(shiftPress));
  for (int level = 1; level <= 3; ++level) {
    const std::optional<ReactionRun> run = driver.runLevel(level, 200);
    if (!run) {
      std::printf("  Level %d gave no report\n", level);
      return;
    }
    std::printf("  Level %d: blank screen %zu, stimulus %zu, report %zu bytes\n", level,
                run->blankScreenBytes, run->stimulusPtyBytes, run->reportBytes);
  }
  driver.settle("q");
  printBytes("farewell's blank screen", driver.settle("\r"));
  printBytes("farewell text", driver.settle(shiftPress));
  driver.settle(" ");  // the key that closes it; a second's pause follows
  printBytes("farewell's last blank screen", driver.settle(shiftPress));
  printBytes("the terminal given back at the end", driver.settle(shiftPress));
}

}  // namespace rt::bench
