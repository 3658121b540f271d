// The help screen that explains the three levels.
#include <string>

#include "program.h"
#include "screen_pieces.h"
#include "screen_texts.h"

namespace rt {

namespace {

// Order matters: a piece without at() starts where the previous one stopped. Texts must keep each
// row within 80 columns, or the fit rule moves the overflowing piece to the next row. The first
// row of Level 1 is exactly full: 65 characters, the 2 of the square and 13 more make 80, and its
// line end then leads to row 6 with no blank row between. The last line end leaves the cursor on
// row 21, so nothing scrolls.
const Piece help[] = {
    {at(2, 28), 2, std::string(makerFirstHalf)},
    {continues, 1, std::string(makerSecondHalf)},
    {continues, 4, " Reaction Test", lineEnd},

    {at(4, 34), 5, "Level 1 test", lineEnd},
    {at(5, 1), 3,
     "The test starts with an black screen. Within 10 seconds a square " + square + " of any color",
     lineEnd},
    {nextRow, 3, "will appear on any position of the screen. You shall press the space bar or some",
     lineEnd},
    {nextRow, 3, "other key as quickly as you can. The program tells you how fast you reacted.",
     lineEnd},

    {at(9, 34), 5, "Level 2 test", lineEnd},
    {at(10, 1), 3,
     "The test is like the Level 1 test, but the square " + square + " that appears is either"},
    {continues, 4, " red", lineEnd},
    {nextRow, 3, "or "},
    {continues, 2, "green"},
    {continues, 3, ". If it is "},
    {continues, 4, "red"},
    {continues, 3, ", press the "},
    {continues, 4, "[A]"},
    {continues, 3, " key and if it is "},
    {continues, 2, "green"},
    {continues, 3, ", press the "},
    {continues, 2, "[L]"},
    {continues, 3, " key.", lineEnd},

    {at(13, 34), 5, "Level 3 test", lineEnd},
    {nextRow, 3, "This test is mostly like the previous ones, but a bit more complicated. After",
     lineEnd},
    {nextRow, 3, "the black screen you will see a button (like "},
    {continues, 5, "[1]"},
    {continues, 3, " or "},
    {continues, 5, "[A]"},
    {continues, 3, ") anywhere on the screen", lineEnd},
    {nextRow, 3, "and you shall press the same button on your keyboard. The buttons that may",
     lineEnd},
    {nextRow, 3, "appear are limited to the digits "},
    {continues, 5, "0-9"},
    {continues, 3, " and letters "},
    {continues, 5, "A-Z"},
    {continues, 3, ".", lineEnd},

    {at(20, 1), 3, "Press a key.", lineEnd},
};

}  // namespace

// Clears first because the pieces overwrite only their own cells. The help stays up until a key
// arrives and is not erased here: menuLoop has set repaintBanner to 1 before the call, so its next
// pass clears the screen.
void Program::showHelp() {
  console.clearScreen();
  drawPieces(console, help);
  console.waitForKey();
}

}  // namespace rt
