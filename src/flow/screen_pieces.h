// A screen as its layout table: positioned, coloured pieces, drawn one after the other. A piece
// goes to a row and column first, or continues right after the previous piece, or starts the
// next row after the previous line end. The colour is set before every piece.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "console.h"

namespace rt {

struct Place {
  enum class Kind { at, continues };
  Kind kind;
  int row = 0;
  int column = 0;
};
constexpr Place at(int row, int column) { return Place{Place::Kind::at, row, column}; }
inline constexpr Place continues{Place::Kind::continues};
// Column 1 of the row after the previous line end, which is where that line end left the cursor:
// the piece continues there. The layout tables name it apart, as the screens' layouts do.
inline constexpr Place nextRow = continues;

// Blanks written one by one, without the fit rule.
struct Blanks {
  int count;
};
constexpr Blanks blanks(int count) { return Blanks{count}; }

// A number in the console's number format.
struct Number {
  float value;
};

inline constexpr bool lineEnd = true;

struct Piece {
  Place place;
  int color;
  std::variant<std::string, Blanks, Number> content;
  bool endsLine = false;
};

void drawPieces(Console& console, std::span<const Piece> pieces);

}  // namespace rt
