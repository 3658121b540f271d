// Rows that several screens share, as a person sees them: the banner, the menu line, the report
// line's texts, the cheating notice and the square.
#pragma once

#include <string>

#include "support/screen_text.h"

namespace rt::test {

inline const std::string blankRow(80, ' ');
inline const std::string bannerRow1 = rowWith(35, "VORNEXSOFT");
inline const std::string bannerColors1 = std::string(34, '.') + "2222221111" + std::string(36, '.');
inline const std::string bannerRow2 = rowWith(34, "Reaction Test");
inline const std::string bannerColors2 =
    std::string(33, '.') + "kkkkkkkk.kkkk" + std::string(34, '.');
inline const std::string menuRow =
    rowWith(1, "Level 1 or Level 2 test or Level 3 test or H=Help or Q=Quit: ");
inline const std::string menuColors =
    "22222.4.22.22222.4.2222.22.22222.4.2222.22.422222.22.4222222." + std::string(19, '.');

// Row 20's texts.
inline const std::string rightButton = "seconds and you pressed the right button! Press a key.";
inline const std::string wrongButton = "seconds, but you pressed the wrong button. Press a key.";
inline const std::string anotherButton = "seconds, but you pressed another button. Press a key.";
inline const std::string tooLongLine = "Your reaction took too long to measure. Press a key.";
// When a reaction took no time at all: the first 13 cells blink.
inline const std::string cheatingNotice =
    "NO CHEATING! (Read the Help if you don't know what to do.) Press a key.";
inline const std::string cheatingColors =
    paint(paint(blankColors(), 1, "NO CHEATING! ", 20), 14, cheatingNotice.substr(13), 4);

// The row of a square at `column`: its two blocks, as rowText shows them, and their colours.
inline std::string squareRow(int column) { return rowWith(column, "\u2588\u2588"); }
inline std::string squareColors(int column, int color) {
  return paint(blankColors(), column, "##", color);
}

}  // namespace rt::test
