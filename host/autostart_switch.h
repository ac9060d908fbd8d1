// Start with the system as the page sees it: a switch that reports the state read back.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/autostart.h"

namespace pelaso {

struct AutoStartResult {
  bool on = false;    // the state read back after the change
  std::string error;  // the change's error; "" when it worked
};

// Switches starting at sign-in on (for the program `executable()` names) or off, then reads the
// state back. When the program's path cannot be found nothing changes. Any thread.
AutoStartResult setAutoStart(
    platform::Autostart& autostart, bool on,
    const std::function<std::filesystem::path()>& executable = platform::runningExecutable);

}  // namespace pelaso
