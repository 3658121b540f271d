// What the entry point needs of the platform it is built for, here a POSIX terminal. Every
// host's include folder has a platform.h that declares the same, so that the entry point names
// no platform: the build links the host of its platform, and with it this header.
#pragma once

#include <memory>
#include <string_view>

#include "host.h"
#include "terminal_host.h"

namespace rt::platform {

// The platform as a message names it.
inline constexpr std::string_view name = "this system";
// What --help says the program runs in, and where it sends a reader for more.
inline constexpr std::string_view displayName = "the text terminal";
inline constexpr std::string_view furtherReading = "The manual page: man 6 reaction-test";

inline constexpr std::string_view noDisplayText =
    "reaction-test: needs an interactive terminal on standard input and output\n";
inline bool haveDisplay() { return haveTerminal(); }
inline std::unique_ptr<Host> makeHost() { return makeTerminalHost(); }

// The log's file is written with POSIX calls: the program keeps one here (--log).
inline constexpr bool keepsLogFile = true;
// Where the log leaves what it would say of lost lines, for an ending by a signal.
inline constexpr void (*lastWords)(std::string_view) = setLastWords;

}  // namespace rt::platform
