// Browser mode, for development and end-to-end tests: no window; the embedded page, the fallback
// handler and the page bridge (a WebSocket) are served on a loopback port to a real browser.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/shell.h"

namespace pelaso::platform {

// port 0 picks a free one. announce receives the page's address (secret included) once the port
// listens.
std::unique_ptr<Shell> makeBrowserShell(int port, std::function<void(const std::string&)> announce);

}  // namespace pelaso::platform
