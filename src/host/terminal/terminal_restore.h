// Putting the terminal back as it was, on every way out: a stack of undo steps pushed as each
// mode is switched on, unwound at exit and from the signal handlers, and the signal notices the
// host picks up between two pictures. Everything the handlers touch is async-signal-safe.
#pragma once

#include <csignal>
#include <string_view>

#include <termios.h>

namespace rt {

// Remembers what to put back: the settings of the terminal read at `inputFd`, and where the undo
// bytes go. Called once, before anything is changed.
void rememberTerminal(int inputFd, int outputFd, const termios& settings);
// Bytes that undo a mode just switched on; they are sent before the steps pushed earlier. Push
// while SignalsHeld, together with sending what switches the mode on.
void pushTerminalUndo(std::string_view bytes);
// Sends the undo bytes and puts the settings back, once: until the terminal is reclaimed, a
// second call does nothing. Safe from a signal handler.
void restoreTerminal();
// True after restoreTerminal, until reclaimTerminal.
bool terminalGivenBack();
// The host takes the terminal over again after a stop; it pushes the undo steps anew as it
// switches each mode back on.
void reclaimTerminal();

// SIGINT (the break), SIGWINCH and SIGCONT are noted and write a byte to `wakeFd`, so that a
// wait for input returns. Termination and crash signals restore the terminal and then take
// their course. SIGTSTP restores the terminal and stops; once running again it is noted as a
// resume.
void installTerminalSignalHandlers(int wakeFd);

struct SignalNotices {
  bool breakRequested = false;
  bool resized = false;
  bool resumed = false;
};
// The notices since the last call.
SignalNotices takeSignalNotices();

// Holds back the signals above (not the crash signals) while a mode is switched together with
// its undo step, so that no handler sees one without the other.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace rt
