// The host on a Windows console: what the entry point needs of it, and nothing of the Win32 API.
#pragma once

#include <memory>

#include "host.h"

namespace rt {

// Both standard input and standard output must be the console.
bool haveConsole();

// Takes the console over: its modes, a screen buffer of the program's own, the control handler,
// and the restore on every way out.
std::unique_ptr<Host> makeWindowsHost();

}  // namespace rt
