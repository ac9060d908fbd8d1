// One running copy per user for a shell that has no lock of its own (the headless one): the
// first launch runs the shell and hears later ones; a later launch asks the first to show its
// window and ends. Windows only.
#pragma once

#ifdef _WIN32

#include <memory>

#include "platform/shell.h"

namespace pelaso::platform::windows {

// Runs `inner` under the lock for the options' appId (platform/windows/single_instance.h); a
// later launch's "show" runs onSecondInstance on the lock's thread. A later launch returns no
// error; a lock that cannot be taken is the start error.
std::unique_ptr<Shell> singleInstanceShell(std::unique_ptr<Shell> inner);

}  // namespace pelaso::platform::windows

#endif
