/*
 * Gathers the figures of one level's runs and turns them into summaries. add() is called once a
 * run and does the judging: it compares the report with the harness and with a perfect program,
 * and the log's time with the harness where there is a log line, printing notable runs as it goes.
 * print() comes after the last run and reads what add() left without resetting it, so each level
 * needs an object of its own.
 */
#include "bench/level_accuracy.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "bench/clock_offsets.h"
#include "bench/stats.h"

namespace rt::bench {

namespace {

// Detail for a run no clock boundary explains: where in their hundredths of a second the stimulus
// and the key fell, with the path turned from microseconds into milliseconds.
std::string phases(const ReactionRun& run) {
  char text[160];
  std::snprintf(text, sizeof text,
                "the stimulus came %.3f ms and the key %.3f ms into their hundredths, path %.3f ms",
                run.stimulusPhaseMs, run.keyPhaseMs, run.shiftToStimulusUs / 1000.0);
  return text;
}

// Gives 0 for no runs, where the division would yield NaN.
double meanOf(double sum, std::size_t count) {
  return count == 0 ? 0.0 : sum / static_cast<double>(count);
}

}  // namespace

void LevelAccuracy::add(int index, const ReactionRun& run, std::optional<LoggedRun> logged) {
  if (logged) {
    // Positive when the log's interval is longer than the harness's. The sign is kept for the
    // mean, where errors in opposite directions cancel, and dropped for the summaries, where they
    // must not.
    const double difference = logged->preciseMs - run.harnessMs;
    logError_.push_back(std::fabs(difference));
    signedLogError_ += difference;
    (logged->disturbed ? markedLogError_ : unmarkedLogError_).push_back(std::fabs(difference));
    // Strictly more, so a gap of exactly 1.0 ms is still within. An unmarked run at 1.4 ms raises
    // logOff_ alone; a marked one at 0.3 ms raises markedWithin_ alone.
    const bool off = std::fabs(difference) > logOffMs;
    logOff_ += off;
    logOffMarked_ += off && logged->disturbed;
    markedWithin_ += !off && logged->disturbed;
    const bool harnessHeldBack = run.harnessHeldBackMs > logOffMs;
    // Counts gaps the log did not mark but the harness's own delay may account for, so that they
    // can be told from disturbances the program missed.
    harnessHeldBack_ += off && !logged->disturbed && harnessHeldBack;
    if (off || logged->disturbed) {
      std::printf(
          "  run %d: the log's precise - harness %.3f ms, %s; the harness held back %.3f ms"
          "\n",
          index, difference, logged->disturbed ? "marked disturbed" : "NOT MARKED",
          run.harnessHeldBackMs);
    }
  }
  error_.push_back(std::fabs(run.reportedMs - run.harnessMs));
  signedError_ += run.reportedMs - run.harnessMs;
  double offset = std::fabs(run.reportedMs - run.perfectMs);
  // No tolerance: any difference from the perfect program's time counts as off.
  if (offset != 0) {
    ++off_;
    const std::optional<std::string> reason = explainedOffset(run);
    std::string why = reason ? "explained, " + *reason : "UNEXPLAINED; " + phases(run);
    if (!reason && logged) {
      // The log's interval runs from the program's own clock readings: how much longer it is
      // than the harness's shows a reading the program took late.
      char text[80];
      std::snprintf(text, sizeof text, "; the log's precise - harness %.3f ms",
                    logged->preciseMs - run.harnessMs);
      why += text;
    }
    std::printf("  run %d: reported %.0f ms, a perfect program %.0f ms: %s\n", index,
                run.reportedMs, run.perfectMs, why.c_str());
    // An explained run is entered as 0 rather than left out, so unexplained_ has one entry a run,
    // like error_. Reported 280 against a perfect 270 adds 0 if a boundary explains it and 10 if
    // not.
    if (reason) {
      ++explained_;
      offset = 0;
    }
  }
  unexplained_.push_back(offset);
  roundTrip_.push_back(run.shiftToStimulusUs);
  readBytes_.push_back(static_cast<double>(run.stimulusReadBytes));
  writes_.push_back(static_cast<double>(run.stimulusWrites));
  writtenBytes_.push_back(static_cast<double>(run.stimulusBytes));
  blankBytes_.push_back(static_cast<double>(run.blankScreenBytes));
  stimulusBytes_.push_back(static_cast<double>(run.stimulusPtyBytes));
  reportBytes_.push_back(static_cast<double>(run.reportBytes));
}

void LevelAccuracy::print() const {
  std::printf("  signed mean error (reported - harness)      %8.3f ms\n",
              meanOf(signedError_, error_.size()));
  printSummary("|reported - harness|", summarize(error_), "ms");
  // Explained runs are a subset of those off, since add() raises explained_ only after off_, so
  // the subtraction cannot go below 0.
  std::printf(
      "  runs off a perfect program: %d of %zu, %d of them explained by a hundredth boundary "
      "inside the path, %d unexplained\n",
      off_, error_.size(), explained_, off_ - explained_);
  printSummary("|reported - perfect|, unexplained runs only", summarize(unexplained_), "ms");
  printSummary("Shift press out -> stimulus in", summarize(roundTrip_), "us");
  printSummary("bytes in the read holding the stimulus", summarize(readBytes_), "B");
  printSummary("writes of the stimulus", summarize(writes_), "");
  printSummary("bytes written for the stimulus", summarize(writtenBytes_), "B");
  printSummary("pty bytes: blank screen after Enter", summarize(blankBytes_), "B");
  printSummary("pty bytes: stimulus", summarize(stimulusBytes_), "B");
  printSummary("pty bytes: report", summarize(reportBytes_), "B");
  // Empty when no run came with a log line; the whole log part is then left out.
  if (!logError_.empty()) {
    std::printf("  log's precise - harness, signed mean        %8.3f ms\n",
                meanOf(signedLogError_, logError_.size()));
    printSummary("|log's precise - harness|", summarize(logError_), "ms");
    std::printf(
        "  log lines marked disturbed: %zu of %zu; off the harness by more than %.0f ms: %d, "
        "%d of them marked; marked within it: %d\n",
        markedLogError_.size(), logError_.size(), logOffMs, logOff_, logOffMarked_, markedWithin_);
    std::printf("  off and unmarked while the harness itself was held back over %.0f ms: %d\n",
                logOffMs, harnessHeldBack_);
    // The marked and unmarked errors split logError_ between them, so one group can be empty while
    // the other holds all the lines.
    if (!unmarkedLogError_.empty()) {
      printSummary("|log's precise - harness|, unmarked", summarize(unmarkedLogError_), "ms");
    }
    if (!markedLogError_.empty()) {
      printSummary("|log's precise - harness|, marked", summarize(markedLogError_), "ms");
    }
  }
}

}  // namespace rt::bench
