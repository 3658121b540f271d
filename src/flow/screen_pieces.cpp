/*
 * Draws a layout table through the console strictly in order, because a piece without a position
 * of its own lands wherever the piece before it left the cursor.
 */
#include "screen_pieces.h"

namespace rt {

namespace {

void drawPiece(Console& console, const Piece& piece) {
  if (piece.place.kind == Place::Kind::at) console.moveCursor(piece.place.row, piece.place.column);
  console.setColor(piece.color);
  if (const auto* text = std::get_if<std::string>(&piece.content)) {
    if (piece.endsLine) {
      console.printLine(*text);
    } else {
      console.printText(*text);
    }
    return;
  }
  if (const auto* spaces = std::get_if<Blanks>(&piece.content)) {
    console.printSpaces(spaces->count);
  } else {
    console.printNumber(std::get<Number>(piece.content).value);
  }
  // Blanks and numbers are written without a line end, so an empty text supplies it.
  if (piece.endsLine) console.printLine("");
}

}  // namespace

void drawPieces(Console& console, std::span<const Piece> pieces) {
  for (const Piece& piece : pieces) drawPiece(console, piece);
}

}  // namespace rt
