// The signals of a program on a terminal: the notices the host picks up between two pictures,
// the restore run by every signal that ends the program, the stop that hands the terminal back,
// and the holder that keeps them all out while a mode is switched.
#pragma once

#include <csignal>

namespace rt {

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

// Holds back every signal but the crash signals for as long as it lives, so that no handler sees
// a step half done: a mode switched without its undo step, a count without its bytes. Usable
// inside a handler too. While one is held by the main flow, the host's writes go through
// sendSwitch, so that nothing waits for the terminal with the signals held.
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
