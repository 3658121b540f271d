// What one finished test leaves for a record of the person's reactions. The entry point may give
// the program a recorder; every test that reaches its report hands it one record, right after the
// report is on the screen and before the report's closing wait. Without a recorder nothing is
// kept and nothing changes.
#pragma once

#include <cstdint>
#include <string>

#include "host.h"

namespace rt {

enum class TestOutcome : std::uint8_t { anyKey, right, wrong, another, cheating, tooLong };

struct TestRecord {
  int level = 0;  // 1 to 3
  int stimulusRow = 0;
  int stimulusColumn = 0;
  int squareColor = 0;    // Levels 1 and 2: the square's colour number
  char buttonSymbol = 0;  // Level 3: the symbol between the brackets
  // The key string that answered; empty for a key-down that typed nothing (Shift alone), which
  // is then named by `silentKey` where the host could tell which key it was.
  std::string pressedKey;
  SilentKey silentKey = SilentKey::none;
  TestOutcome outcome = TestOutcome::anyKey;
  // The time as the report line shows it, such as "0.219" or "1.5"; empty when it shows none.
  std::string shownTime;
  // From the moment the stimulus's write returned to the moment the key-down that stopped the
  // clock was read, on the monotonic clock; negative when that key came before the stimulus.
  MonoMicros reactionMicros = 0;
  // The machine held the program back around the stimulus's write or the key's read for longer
  // than heldBackBound: the reaction may be off by as much, and the record says so.
  bool disturbed = false;
};

// Longer than a write of a picture or a read of keys ever takes on a machine that lets the
// program run (some microseconds), shorter than any difference a person's reactions show: a
// call's readings further apart than this can only be the machine's doing (another process ran,
// the program's memory was paged in from disk).
inline constexpr MonoMicros heldBackBound = 1000;

class TestRecorder {
 public:
  virtual ~TestRecorder() = default;
  virtual void recordTest(const TestRecord& record) = 0;
};

}  // namespace rt
