// Putting the terminal back as it was, on every way out: a stack of undo steps pushed as each
// mode is switched on, unwound at exit and from the signal handlers. Everything here is
// async-signal-safe.
#pragma once

#include <string_view>

#include <termios.h>

namespace rt {

// Remembers the settings to put back. Called once, before anything is changed.
void rememberTerminalSettings(int fd, const termios& settings);
// Bytes that undo a mode just switched on; they are sent before the steps pushed earlier.
void pushTerminalUndo(std::string_view bytes);
// Drops the undo bytes of the modes (not the settings), after they were undone on purpose.
void clearTerminalUndo();
// Sends the undo bytes and puts the settings back. Safe to call more than once and from a
// signal handler.
void restoreTerminal();
// Signal handling: SIGINT (the break), SIGWINCH and SIGCONT are written as one byte each to
// `notifyFd`; termination and crash signals restore the terminal and then take their course;
// SIGTSTP restores the terminal, stops, and on continuing notifies.
void installTerminalSignalHandlers(int notifyFd);

inline constexpr char breakNotice = 'b';
inline constexpr char resizeNotice = 'w';
inline constexpr char continueNotice = 'c';

}  // namespace rt
