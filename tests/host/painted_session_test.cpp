// A whole session's pictures painted one after the other, as the terminal host paints them: what
// a terminal shows after each one, and how many bytes each kind of picture takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/emulator.h"
#include "host/shown_picture.h"
#include "screen_painter.h"
#include "support/session_pictures.h"

namespace rt {
namespace {

using test::Emulator;

TEST(PaintedSession, EveryPictureShowsAsDrawnWithAndWithoutUtf8AndOnTheLinuxConsole) {
  const std::vector<SimulatedHost::Frame> frames = test::sessionFrames();
  ASSERT_GT(frames.size(), 20u);
  struct Terminal {
    const char* name;
    bool asciiOnly;
    Emulator::Colors colors;
  };
  const Terminal terminals[] = {
      {"with UTF-8", false, Emulator::Colors::AsWritten},
      {"without UTF-8", true, Emulator::Colors::AsWritten},
      // A bright colour there is bold, which a colour of the first eight leaves on.
      {"the Linux console's colours", false, Emulator::Colors::LinuxConsole},
  };
  for (const Terminal& terminal : terminals) {
    SCOPED_TRACE(terminal.name);
    const bool asciiOnly = terminal.asciiOnly;
    ScreenPainter painter;
    if (asciiOnly) painter.paintAsciiOnly();
    Emulator emulator(25, 80, Emulator::Erase::InCurrentBackground, terminal.colors);
    emulator.feed("leftovers of the shell");
    for (std::size_t at = 0; at < frames.size(); ++at) {
      std::string bytes;
      painter.paint(frames[at].cells, frames[at].cursor, bytes);
      if (asciiOnly) {
        EXPECT_TRUE(std::ranges::all_of(bytes, [](char byte) {
          return static_cast<unsigned char>(byte) < 0x80;
        })) << at;
      }
      emulator.feed(bytes);
      EXPECT_EQ(test::pictureDifferences(emulator, frames[at].cells, frames[at].cursor, asciiOnly),
                "")
          << "frame " << at;
    }
  }
}

// Each picture in at most a fifth more bytes than the fewest that give the same screen, as a
// terminal model counted them. The first screen follows the host's own bytes (the probe hides
// the cursor and sets the colour), so it is counted end to end.
TEST(PaintedSession, EachPictureTakesAboutTheFewestBytes) {
  struct Fewest {
    std::string picture;
    std::size_t bytes;
  };
  const Fewest fewest[] = {
      {"the blank screen of Level 1", 10},
      {"the blank screen of the farewell", 10},
      {"the loop top after Level 1's report", 10},
      {"the loop top after the help screen", 10},
      {"the blank screen after the farewell text", 10},
      {"the echo of a typed key", 6},
      {"the menu line", 136},
      {"Level 1's stimulus", 19},
      {"Level 2's stimulus", 18},
      {"Level 3's stimulus", 10},
      {"Level 1's report", 51},
      {"Level 2's report", 86},
      {"Level 3's report", 81},
      {"the help screen", 969},
      {"the farewell text", 241},
  };
  const std::vector<SimulatedHost::Frame> frames = test::sessionFrames();
  const std::vector<test::SessionPicture> pictures = test::sessionPictures(frames);
  std::vector<std::string> bytes;
  ScreenPainter painter;
  for (const SimulatedHost::Frame& frame : frames) {
    painter.paint(frame.cells, frame.cursor, bytes.emplace_back());
  }
  for (const Fewest& picture : fewest) {
    SCOPED_TRACE(picture.picture);
    const auto named = std::ranges::find(pictures, picture.picture, &test::SessionPicture::name);
    ASSERT_NE(named, pictures.end());
    const std::size_t painted = bytes[named->frame].size();
    EXPECT_LE(painted * 5, picture.bytes * 6) << painted << " bytes";
  }
}

}  // namespace
}  // namespace rt
