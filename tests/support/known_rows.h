// Rows that several screens share, as a person sees them: the banner and the menu line.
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

}  // namespace rt::test
