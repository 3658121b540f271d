// The host in a web page: what the entry point needs of it, and nothing of the browser.
#pragma once

#include <memory>

#include "host.h"

namespace rt {

// Takes the page's canvas and keyboard over.
std::unique_ptr<Host> makeBrowserHost();

}  // namespace rt
