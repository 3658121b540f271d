#include "support/screen_expect.h"

#include <gtest/gtest.h>

#include "support/screen_text.h"

namespace rt::test {

void expectScreen(const CellGrid& screen, const std::vector<ExpectedRow>& rows) {
  for (int row = 1; row <= screenRows; ++row) {
    const ExpectedRow* expected = nullptr;
    for (const ExpectedRow& candidate : rows) {
      if (candidate.row == row) expected = &candidate;
    }
    EXPECT_EQ(rowText(screen, row), expected ? expected->text : std::string(80, ' '))
        << "row " << row;
    EXPECT_EQ(rowColors(screen, row), expected ? expected->colors : std::string(80, '.'))
        << "row " << row;
  }
}

}  // namespace rt::test
