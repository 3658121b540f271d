// The bytes for the terminal, in order: what a write could not hand over waits here, behind the
// rest of any mode switch still owed, and goes out before anything newer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

class TerminalOutput {
 public:
  explicit TerminalOutput(int fd) : fd_(fd) {}

  // How a write goes on when the terminal takes no more for now: a picture waits for it (without
  // holding any signal back); a redraw between two waits for keys sends the rest later.
  enum class Wait { UntilTaken, Never };
  // Sent: every byte went out, or the rest waits here for the next send. HandedBack: a stop gave
  // the terminal back part way, and the rest, which would land on the shell's screen, was not
  // sent; once the terminal is the program's again, the whole picture goes anew.
  enum class Outcome { Sent, HandedBack };

  // Sends `bytes` after whatever is still owed: all of them with Wait::UntilTaken, waiting for the
  // terminal with no signal held; with Wait::Never what the terminal takes now, the rest kept for
  // later. While SignalsHeld, a mode switch, which never waits.
  [[nodiscard]] Outcome send(std::string_view bytes, Wait wait = Wait::UntilTaken);
  // Sends what is kept as far as the terminal takes it now.
  void sendKept() { (void)send({}, Wait::Never); }
  // Whether bytes wait for the terminal to take them.
  bool owes() const;
  // Forgets what a write could not hand over: the whole picture goes out again.
  void dropKept() { kept_.clear(); }
  // The monotonic clock just before the last write (of those that send and wait for pictures).
  std::int64_t lastWriteStartedAt() const { return lastWriteStartedAt_; }

 private:
  std::size_t writeOut(std::string_view bytes, Wait wait);

  int fd_;
  std::string kept_;  // picture bytes the terminal did not take when the write could not wait
  std::int64_t lastWriteStartedAt_ = 0;
};

}  // namespace rt
