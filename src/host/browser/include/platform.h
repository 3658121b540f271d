// What the entry point needs of the platform it is built for, here a web page. Every host's
// include folder has a platform.h that declares the same, so that the entry point names no
// platform: the build links the host of its platform, and with it this header.
#pragma once

#include <memory>
#include <string_view>

#include "browser_host.h"
#include "host.h"

namespace rt::platform {

// The platform as a message names it.
inline constexpr std::string_view name = "the web page";
// What --help would say the program runs in, and where it would send a reader for more.
inline constexpr std::string_view displayName = "the web browser";
inline constexpr std::string_view furtherReading = "The help screen: H at the menu";

// The page is always there to draw on.
inline constexpr std::string_view noDisplayText = "";
inline bool haveDisplay() { return true; }
inline std::unique_ptr<Host> makeHost() { return makeBrowserHost(); }

// A page has no files: its record is the page's own (a switch under the screen), not --log.
inline constexpr bool keepsLogFile = false;
inline constexpr void (*lastWords)(std::string_view) = nullptr;

}  // namespace rt::platform
