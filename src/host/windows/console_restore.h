// Putting the console back as it was, on every way out: the farewell and the break (through the
// host), the window closed, logoff and shutdown (through the control handler, on a thread of its
// own), a crash (through the unhandled-exception filter and the abort signal). The control
// handler also notes Ctrl-Break and wakes the host's wait.
#pragma once

#include <windows.h>

namespace rt {

// Remembers the console's input mode, the screen buffer the user sees and its cursor, and installs
// the handlers. Called once per host, before anything is changed. `wake` is set at a break.
void rememberConsole(HANDLE input, HANDLE userScreen, HANDLE wake);
// The program's own screen buffer is about to become the active one: the restore switches back.
// Returns false once the console has been given back, when the buffer must stay out of sight.
bool noteOwnScreenShown();
// Puts the input mode, the user's screen and its cursor back, once: a second call does nothing.
// Safe from any thread, the control handler's own included.
void restoreConsole();
// Restores the console and removes the handlers, for a host that ends without ending the
// process. Not from a handler: the system may still walk the list that this changes.
void forgetConsole();
// True once restoreConsole has run.
bool consoleGivenBack();

// How many Ctrl-Break (or Ctrl-C) events the control handler had since the last call.
int takeBreakNotes();

}  // namespace rt
