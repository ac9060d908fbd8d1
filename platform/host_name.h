// The computer's name as the system knows it: gethostname on Linux, the DNS host name on Windows
// (UTF-8).
#pragma once

#include <optional>
#include <string>

namespace pelaso::platform {

// Empty when the system does not say.
std::optional<std::string> hostName();

}  // namespace pelaso::platform
