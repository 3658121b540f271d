// Why a run's report can differ from a perfect program's for the same two moments without any
// fault: the program reads its clock a little before the stimulus arrives here and a little
// after the key left here. When a hundredth of a second begins inside that path, the program's
// reading falls in the hundredth beside the harness's, and held in single precision (in steps of
// 1/128 s after 18:12:16, 1/256 s from 09:06:08) that hundredth moves the report by 8 or 16 ms
// (4, 8 or 12 before 18:12), not 10.
#pragma once

#include <optional>
#include <string>

#include "bench/reaction_driver.h"

namespace rt::bench {

// The reason, when the report is what a perfect program gives with the stimulus's reading moved
// back by up to the path, the key's moved on by up to it, or both; the path's length is taken
// from the run's own round trip (Shift press out, stimulus in), which holds both one-way trips.
// Nothing when the offset is left unexplained.
std::optional<std::string> explainedOffset(const ReactionRun& run);

}  // namespace rt::bench
