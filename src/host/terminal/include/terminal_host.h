// The host on a POSIX terminal: what the entry point needs of it, and nothing of termios.
#pragma once

#include <memory>
#include <string_view>

#include "host.h"

namespace rt {

// Both standard input and standard output must be a terminal.
bool haveTerminal();

// Takes the terminal over: raw mode, the start-up queries, and the restore on every way out.
std::unique_ptr<Host> makeTerminalHost();

// Words for standard error once the terminal is put back, should a signal end the program (an
// ending that runs no destructor); they replace any given before, and empty ones say nothing.
// At most 512 bytes are kept.
void setLastWords(std::string_view text);

}  // namespace rt
