// One whole session of the program on the simulated host, and its pictures by what a person sees
// in them: the start-up, each level's blank screen, stimulus and report, the help screen, the
// farewell, the echo of a typed key. For the painter's tests and benchmarks, which paint the
// frames one after the other as the terminal host does.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "support/simulated_host.h"

namespace rt::test {

struct SessionPicture {
  std::string name;   // "the help screen", "Level 2's stimulus"
  std::size_t frame;  // its place among the session's frames
};

// Every frame of the session: at the menu 1, a key, 2, a wrong key, 3, a wrong key, H and back,
// Q and the farewell to its end.
std::vector<SimulatedHost::Frame> sessionFrames();

// The first frame of each kind of picture, in the order of the session.
std::vector<SessionPicture> sessionPictures(const std::vector<SimulatedHost::Frame>& frames);

}  // namespace rt::test
