#include "e2e/level_screens.h"

namespace rt::e2e {

namespace {

// The first cell of a square on the screen now.
Square findSquare(const ReactionSession& session) {
  for (int row = 1; row <= session.rows(); ++row) {
    for (int column = 1; column <= session.columns(); ++column) {
      if (session.cell(row, column).text == block) {
        return Square{row, column, session.rowColors(row)[static_cast<std::size_t>(column - 1)]};
      }
    }
  }
  return Square{};
}

}  // namespace

Square waitForSquare(ReactionSession& session) {
  Square square;
  session.waitFor(
      [&] {
        square = findSquare(session);
        return square.row != 0;
      },
      15s);
  return square;
}

}  // namespace rt::e2e
