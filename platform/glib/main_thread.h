// Hands work to the GTK main loop from any thread.
#pragma once

#include <functional>

namespace pelaso::platform::glib {

// Queues fn to run on the default main context, in order. Thread-safe.
void runOnMain(std::function<void()> fn);

}  // namespace pelaso::platform::glib
