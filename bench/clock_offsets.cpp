/*
 * Replays a run's two moments through the perfect program's arithmetic with the key's moved, then
 * the stimulus's, then both, and words the first move that gives exactly the reported figure.
 */
#include "bench/clock_offsets.h"

#include <cmath>
#include <cstdio>

#include "bench/clock_model.h"

namespace rt::bench {

std::optional<std::string> explainedOffset(const ReactionRun& run) {
  const double pathMs = run.shiftToStimulusUs / 1000.0;
  for (const bool stimulusEarlier : {false, true}) {
    for (const bool keyLater : {false, true}) {
      if (!stimulusEarlier && !keyLater) continue;
      const timespec stimulus = shiftedBy(run.stimulusWall, stimulusEarlier ? -pathMs : 0);
      const timespec key = shiftedBy(run.keyWall, keyLater ? pathMs : 0);
      // Exact comparison of doubles is sound here only for whole milliseconds, which is what
      // perfectReportMs() rounds to.
      if (perfectReportMs(stimulus, key) != run.reportedMs) continue;
      std::string where;
      char text[160];
      if (stimulusEarlier) {
        std::snprintf(text, sizeof text, "a hundredth began %.3f ms before the stimulus arrived",
                      run.stimulusPhaseMs);
        where = text;
      }
      if (keyLater) {
        std::snprintf(text, sizeof text, "%sa hundredth began %.3f ms after the key left",
                      where.empty() ? "" : " and ", 10.0 - run.keyPhaseMs);
        where += text;
      }
      // The step is inverted for print: a reading after 18:12:16 moves by 0.0078125 s, which
      // prints as 1/128. It is taken at the key's unshifted moment.
      std::snprintf(text, sizeof text,
                    ", inside the path of %.3f ms; readings held to 1/%.0f s move the report by "
                    "%.0f ms",
                    pathMs, 1.0 / readingStep(run.keyWall),
                    std::fabs(run.reportedMs - run.perfectMs));
      return where + text;
    }
  }
  return std::nullopt;
}

}  // namespace rt::bench
