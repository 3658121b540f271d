// Drives the real program through its menu and levels as a fast, exact test person would,
// in a terminal that speaks the kitty keyboard protocol: a lone Shift press ends any pause
// without typing anything, so the random waits end at once and only the reaction is waited for.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bench/process_usage.h"
#include "bench/pty_process.h"

namespace rt::bench {

struct ReactionRun {
  double reportedMs = 0;              // what the program showed on its report line
  double harnessMs = 0;               // from the stimulus arriving here to the key leaving here
  double perfectMs = 0;               // what a perfect program would report for those two moments
  double shiftToStimulusUs = 0;       // round trip: the Shift press out, the stimulus back in
  std::size_t stimulusReadBytes = 0;  // size of the read that brought the stimulus
  long stimulusWrites = 0;            // the program's writes from the Shift press to the stimulus
  long stimulusBytes = 0;             // and the bytes they wrote
  // Bytes that came on the pseudo-terminal for each picture of the run: the blank screen after
  // Enter at the menu, the stimulus after the Shift press, the report after the key.
  std::size_t blankScreenBytes = 0;
  std::size_t stimulusPtyBytes = 0;
  std::size_t reportBytes = 0;
  // The program's CPU time while it waited for the key, in % of one core.
  double waitCpuPercent = 0;
  // Moments on the real-time clock: the stimulus arrived, the key left.
  timespec stimulusWall{};
  timespec keyWall{};
  // How far into its hundredth of a second each moment fell: a reading near the start of a
  // hundredth is where the program's own reading, a little earlier, can fall in the one before.
  double stimulusPhaseMs = 0;
  double keyPhaseMs = 0;
  // How long the harness itself was held back where its measurement could show it: waiting for a
  // processor while it watched for the stimulus (the kernel's run delay over the poll that found
  // it), and between its reading of the key's moment and the end of the key's write. Its own
  // measurement may be short by up to as much.
  double harnessHeldBackMs = 0;
};

class ReactionDriver {
 public:
  // `arguments` go to the program after its name.
  explicit ReactionDriver(const std::string& binary, bool kittyTerminal = true,
                          const std::vector<std::string>& arguments = {});

  // Through the banner (or the loop top) to the menu prompt, looking at the output from
  // `from` on (by default from what is new). False if the program did not get there.
  bool reachMenu(std::size_t from = std::string::npos);
  // One test of `level` (1 to 3) with the key sent `delayMs` after the stimulus arrived; ends
  // back at the menu prompt. Nothing if the program reported no time.
  std::optional<ReactionRun> runLevel(int level, double delayMs);
  // Types a character at the menu and returns the microseconds until its echo came back.
  double echoRoundTripUs(char character);
  // Sends the bytes and reads until the program has been quiet for `quiet`; the bytes that came.
  std::size_t settle(std::string_view bytes,
                     std::chrono::milliseconds quiet = std::chrono::milliseconds(40));
  void clearInput();
  // Opens the help screen from the menu and closes it again; the program's writes from the
  // Enter that opens it until the screen is complete.
  WriteCount helpScreenWrites();

  PtyProcess& process() { return process_; }
  pid_t pid() const { return process_.pid(); }

 private:
  bool skipPauseUntil(std::string_view needle, std::size_t from);
  // Where in the output the stimulus became complete; npos while it is not there.
  std::size_t findStimulus(int level, std::size_t from);
  // The key that answers the stimulus drawn in the output from `from` on.
  std::string answerFor(int level, std::size_t from) const;

  PtyProcess process_;
  bool kitty_;
  std::size_t menuAt_ = 0;
  char buttonSymbol_ = 0;  // where the last menu prompt was seen in the output
};

inline constexpr const char* shiftPress = "\x1b[57441;2u";

}  // namespace rt::bench
