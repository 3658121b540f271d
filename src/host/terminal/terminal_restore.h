// Putting the terminal back as it was, on every way out: a stack of undo steps pushed as each
// mode is switched on, unwound at exit, from the signal handlers, before a fatal error's message
// and, after a death no handler sees, by the guardian. Everything the handlers touch is
// async-signal-safe, and no write in here waits for the terminal for long.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include <sys/types.h>
#include <termios.h>

namespace rt {

// Moves what the restore needs into memory that processes forked from now on share with this
// one, so that the guardian sees every mode as it is switched on without a word from the
// program. Called once, before any mode is switched on; what is remembered so far goes along.
// False, the state staying the program's own, when no such memory can be had.
bool shareRestoreState();

// Remembers what to put back: the settings of the terminal read at `inputFd`, and where the undo
// bytes go. Called once, before anything is changed.
void rememberTerminal(int inputFd, int outputFd, const termios& settings);
// The Linux console's keyboard mode found at start, put back (KDSKBMODE on the terminal)
// by every restore, the guardian's included, before the settings.
void rememberKeyboardMode(int mode);
// Bytes that undo a mode about to be switched on; they are sent before the steps pushed earlier.
// Push while SignalsHeld, then send what switches the mode on: a process killed in between
// leaves an undo step too many, which puts back a mode that was never changed, and never one
// too few.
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
// Returns when `fd` takes bytes again, when a signal comes, or at `deadline` on the monotonic
// clock (in microseconds) if there is one. Safe from a signal handler.
void waitForRoom(int fd, std::optional<std::int64_t> deadline = std::nullopt);
// One write to the terminal that never waits: as write(2), EAGAIN when the terminal takes nothing
// now. The file is non-blocking only for the length of the call, with the signals held, so that
// neither the shell nor a handler ever finds it so.
ssize_t writeAtOnce(int fd, const char* data, std::size_t length);

// Sends the undo bytes and puts the keyboard mode and the settings back, once: until the terminal
// is reclaimed, a second call does nothing, except that a signal that cuts into a restore finishes
// it (and so does the guardian, for a process killed in the middle of one). A terminal that takes
// no bytes is waited for a fraction of a second, then the output it has not read is dropped to make
// room for the undo bytes, and then, should even that free no room (output stopped by flow
// control), they are given up. A Linux console that was hung up (every descriptor open on it fails
// then) is opened again by its path, kept from the start, and the restore goes on there. Safe from
// a signal handler.
void restoreTerminal();
// Whether the keyboard mode of a Linux console is remembered: the program has taken it.
bool linuxConsoleTaken();
// Whether a restore found the Linux console hung up and could not put its keyboard mode back on
// the console opened anew, which is no longer the process's controlling terminal.
bool consoleKeyboardModeOwed();
// Puts that keyboard mode back: in a process that leads a session of its own and has no
// controlling terminal, the console opened as its controlling terminal gives the right to the
// mode; it is let go again afterwards, so that the session's end does not hang it up once more.
void putBackHungUpConsolesKeyboardMode();
// The terminal has gone away (hung up, closed): nobody is left to see a message, so the program
// restores what it still can and ends quietly, with status 1.
[[noreturn]] void endForTerminalGone();
// True once a restore has begun, until reclaimTerminal.
bool terminalGivenBack();
// The host takes the terminal over again after a stop; it pushes the undo steps anew as it
// switches each mode back on. The keyboard mode stays remembered.
void reclaimTerminal();

}  // namespace rt
