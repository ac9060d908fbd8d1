// Hands work to the GTK main loop from any thread.
#pragma once

#include <functional>

namespace pelaso::platform::gtk {

// Runs fn on the default main context (at once when already on it). Thread-safe.
void runOnMain(std::function<void()> fn);

}  // namespace pelaso::platform::gtk
