// Putting the terminal back as it was, on every way out: a stack of undo steps pushed as each
// mode is switched on, unwound at exit, from the signal handlers and before a fatal error's
// message, and the signal notices the host picks up between two pictures. Everything the
// handlers touch is async-signal-safe, and no write in here waits for the terminal for long.
#pragma once

#include <csignal>
#include <cstddef>
#include <string_view>

#include <sys/types.h>
#include <termios.h>

namespace rt {

// Remembers what to put back: the settings of the terminal read at `inputFd`, and where the undo
// bytes go. Called once, before anything is changed.
void rememberTerminal(int inputFd, int outputFd, const termios& settings);
// The Linux console's keyboard mode found at start, put back (KDSKBMODE on the terminal)
// by every restore, the guardian's included, before the settings.
void rememberKeyboardMode(int mode);
// Bytes that undo a mode just switched on; they are sent before the steps pushed earlier. Push
// while SignalsHeld, together with sending what switches the mode on.
void pushTerminalUndo(std::string_view bytes);

// Sends the bytes that switch a mode on, while SignalsHeld: what the terminal does not take at
// once is owed, and goes out before any other byte (on a restore, before the undo steps), so
// that a switch is never cut in two and nothing waits with the signals held. Returns false, and
// sends nothing, once the terminal has been given back.
bool sendSwitch(std::string_view bytes);
// Whether some bytes of a switch are still owed to the terminal.
bool terminalOwed();
// Sends what is owed as far as the terminal takes it now; true when nothing is owed any more.
bool payOwedBytes();
// One write to the terminal that never waits: as write(2), EAGAIN when the terminal takes nothing
// now. The file is non-blocking only for the length of the call, with the signals held, so that
// neither the shell nor a handler ever finds it so.
ssize_t writeAtOnce(int fd, const char* data, std::size_t length);

// Sends the undo bytes and puts the settings back, once: until the terminal is reclaimed, a
// second call does nothing, except that a signal that cuts into a restore finishes it. A
// terminal that takes no bytes is waited for a fraction of a second, then the output it has not
// read is dropped to make room for the undo bytes, and then they are given up. Safe from a
// signal handler.
void restoreTerminal();
// True once a restore has begun, until reclaimTerminal.
bool terminalGivenBack();
// The host takes the terminal over again after a stop; it pushes the undo steps anew as it
// switches each mode back on.
void reclaimTerminal();

// SIGINT (the break), SIGWINCH and SIGCONT are noted and write a byte to `wakeFd`, so that a
// wait for input returns. Every signal whose default action ends the process restores the
// terminal and then takes its course, on a stack of its own so that a stack overflow is
// restored too; so does an uncaught exception, before its message. SIGTSTP restores the
// terminal and stops; once running again it is noted as a resume.
void installTerminalSignalHandlers(int wakeFd);

struct SignalNotices {
  bool breakRequested = false;
  bool resized = false;
  bool resumed = false;
};
// The notices since the last call.
SignalNotices takeSignalNotices();
// How many times the program has run again after a stop or a SIGCONT: a change across a wait
// tells that the terminal may have been someone else's meanwhile. Leaves the notices alone.
unsigned resumeCount();

// Holds back every signal but the crash signals while a mode is switched together with its undo
// step, so that no handler sees one without the other. Nothing waits for the terminal meanwhile:
// the host's writes go through sendSwitch while this is active.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

  static bool active();

 private:
  sigset_t previous_;
};

}  // namespace rt
