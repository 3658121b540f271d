// The host on a POSIX terminal: what the entry point needs of it, and nothing of termios.
#pragma once

#include <memory>

#include "host.h"

namespace rt {

// Both standard input and standard output must be a terminal.
bool haveTerminal();

// Takes the terminal over: raw mode, the start-up queries, and the restore on every way out.
std::unique_ptr<Host> makeTerminalHost();

}  // namespace rt
