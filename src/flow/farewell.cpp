// The farewell screen, the program's regular way out.
#include <string>

#include "program.h"
#include "screen_pieces.h"
#include "screen_texts.h"

namespace rt {

namespace {

// Forty characters, written at row 25, column 40.
constexpr std::string_view makerAddress = "https://www.vornexsoft.example/products/";
static_assert(makerAddress.size() == 40);

// The line end of the last piece stands on row 25: the text view scrolls, so the pieces above
// move up one row while the address stays.
const Piece farewell[] = {
    {at(10, 15), 18, std::string(makerFirstHalf)},
    {continues, 17, std::string(makerSecondHalf)},
    {continues, 3, blanks(1)},
    {continues, 3, "has given the world this wonderful gift.", lineEnd},
    {nextRow, 3, blanks(13)},
    {continues, 3, "By using "},
    {continues, 18, std::string(makerFirstHalf)},
    {continues, 17, std::string(makerSecondHalf)},
    {continues, 3, "'s non-cost products, You support:", lineEnd},
    {at(13, 29), 2, "- Ecological Thinking", lineEnd},
    {at(25, 40), 2, std::string(makerAddress), lineEnd},
};

}  // namespace

void Program::showFarewell() {
  console.clearScreen();
  console.pauseSeconds(2);
  drawPieces(console, farewell);
  console.waitForKey();
  console.pauseSeconds(1);
  console.clearScreen();
  console.pauseSeconds(1);
  console.endProgram(0);
}

}  // namespace rt
