// What the entry point needs of the platform it is built for, here the Windows console. Every
// host's include folder has a platform.h that declares the same, so that the entry point names
// no platform: the build links the host of its platform, and with it this header.
#pragma once

#include <memory>
#include <string_view>

#include "host.h"
#include "windows_host.h"

namespace rt::platform {

// The platform as a message names it.
inline constexpr std::string_view name = "Windows";
// What --help says the program runs in, and where it sends a reader for more: Windows has no
// manual pages, and the zip holds a README.txt beside the exe.
inline constexpr std::string_view displayName = "the Windows console";
inline constexpr std::string_view furtherReading = "More in README.txt, beside reaction-test.exe";

inline constexpr std::string_view noDisplayText =
    "reaction-test: needs a console window on standard input and output\n";
inline bool haveDisplay() { return haveConsole(); }
inline std::unique_ptr<Host> makeHost() { return makeWindowsHost(); }

// The log's file is written with POSIX calls, which the Windows program does not have: it
// summarises a log (--stats) but keeps none.
inline constexpr bool keepsLogFile = false;
inline constexpr void (*lastWords)(std::string_view) = nullptr;

}  // namespace rt::platform
