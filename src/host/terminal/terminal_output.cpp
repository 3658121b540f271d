#include "terminal_output.h"

#include <cerrno>

#include <unistd.h>

#include "monotonic_clock.h"
#include "terminal_restore.h"
#include "terminal_signals.h"

namespace rt {

TerminalOutput::Outcome TerminalOutput::send(std::string_view bytes, Wait wait) {
  if (SignalsHeld::active()) return sendSwitch(bytes) ? Outcome::Sent : Outcome::HandedBack;
  while (!payOwedBytes()) {
    if (terminalGivenBack()) return Outcome::HandedBack;
    if (wait == Wait::Never) {
      kept_.append(bytes);
      return Outcome::Sent;
    }
    waitForRoom(fd_);
  }
  kept_.erase(0, writeOut(kept_, wait));
  if (kept_.empty()) {
    bytes.remove_prefix(writeOut(bytes, wait));
    if (bytes.empty()) return Outcome::Sent;
  }
  if (terminalGivenBack()) return Outcome::HandedBack;
  kept_.append(bytes);
  return Outcome::Sent;
}

// Writes as much of `bytes` as `wait` allows, in as few writes as the terminal takes; stops when
// a stop gives the terminal back. Returns how many went out.
std::size_t TerminalOutput::writeOut(std::string_view bytes, Wait wait) {
  std::size_t done = 0;
  while (done < bytes.size() && !terminalGivenBack()) {
    const char* data = bytes.data() + done;
    const std::size_t length = bytes.size() - done;
    lastWriteStartedAt_ = monotonicMicros();  // the vDSO's clock: no system call
    const ssize_t written =
        wait == Wait::Never ? writeAtOnce(fd_, data, length) : ::write(fd_, data, length);
    if (written > 0) {
      done += static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EAGAIN) {
      if (wait == Wait::Never) break;
      // A termination signal meanwhile ends the program from its handler; a stop shows as the
      // terminal given back.
      waitForRoom(fd_);
    } else if (written == 0 || errno != EINTR) {
      endForTerminalGone();
    }
  }
  return done;
}

bool TerminalOutput::owes() const { return !kept_.empty() || terminalOwed(); }

}  // namespace rt
