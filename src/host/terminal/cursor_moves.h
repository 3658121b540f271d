// The fewest bytes that move a terminal's cursor from where it stands to a cell.
#pragma once

#include <string>

namespace rt {

// Where the terminal writes its next character, as far as the painter knows. Unknown (row 0)
// before anything is known, and after a character in the last column: there a terminal may wait
// to wrap or not, so nothing relative is trusted until an absolute move.
struct WritePosition {
  int row = 0;
  int column = 0;
  bool known() const { return row != 0; }
  bool operator==(const WritePosition&) const = default;
};

// Appends the shortest of the absolute move and the relative ones (line feeds, carriage return,
// backspaces, moves by rows and columns, to a row or a column) that bring the cursor from `from`
// to (row, column); nothing when it is there already.
void appendMove(const WritePosition& from, int row, int column, std::string& out);

}  // namespace rt
