// The three test levels and what sets them apart, written once for the menu that runs them, the
// record that logs them and the summary that counts them.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace rt {

class Program;

// Level 2's square: red asks for the A key, green for the L key.
inline constexpr int redSquare = 4;
inline constexpr int greenSquare = 2;

struct TestLevel {
  int number;               // 1 to 3: the log's level column
  std::string_view choice;  // what the menu takes for it
  void (Program::*run)();   // the level's routine
  // A labelled button, whose symbol the log names; else a square, named by its colour.
  bool showsButton;
  std::span<const int> squareColors;  // the colours the square can have
  // Whether the level judges the key (right, wrong or another button) or takes any key.
  bool judgesKey;
};

inline constexpr std::size_t testLevelCount = 3;
extern const std::array<TestLevel, testLevelCount> testLevels;

// The level of that number; nullptr for a number that is no level. Inline: a summary asks it of
// every line of a log.
inline const TestLevel* testLevelNumbered(int number) {
  for (const TestLevel& level : testLevels) {
    if (level.number == number) return &level;
  }
  return nullptr;
}

}  // namespace rt
