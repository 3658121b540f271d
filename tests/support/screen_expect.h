// Compares a whole recorded screen with what a person should see on it.
#pragma once

#include <string>
#include <vector>

#include "cell_grid.h"

namespace rt::test {

struct ExpectedRow {
  int row;
  std::string text;    // the whole row, 80 cells
  std::string colors;  // as rowColors gives them
};

// Every listed row must read as given; every other row must be blank.
void expectScreen(const CellGrid& screen, const std::vector<ExpectedRow>& rows);

}  // namespace rt::test
