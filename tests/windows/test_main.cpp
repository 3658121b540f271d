// The Windows console tests' entry point. `--report=FILE` sends the test output to FILE: the
// console is the tests' subject, and the runner around them prints the file afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <string_view>

#include "test_console.h"

int main(int argc, char** argv) {
  rt::wintest::keepConsoleHandles();
  constexpr std::string_view reportOption = "--report=";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with(reportOption) && std::freopen(argv[i] + reportOption.size(), "w", stdout)) {
      std::setvbuf(stdout, nullptr, _IONBF, 0);
    }
  }
  rt::wintest::ignoreBreaks();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
