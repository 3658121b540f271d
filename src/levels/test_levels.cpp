#include "test_levels.h"

#include "program.h"

namespace rt {

namespace {
// Every colour of the palette but black, which would not show.
constexpr int anyColorButBlack[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
constexpr int redOrGreen[] = {redSquare, greenSquare};
}  // namespace

const std::array<TestLevel, testLevelCount> testLevels = {{
    {1, "1", &Program::runLevel1, false, anyColorButBlack, false},
    {2, "2", &Program::runLevel2, false, redOrGreen, true},
    {3, "3", &Program::runLevel3, true, {}, true},
}};

}  // namespace rt
