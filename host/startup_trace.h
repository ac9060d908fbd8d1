// Start-up timestamps for profiling: with PELASO_TRACE_STARTUP=1 in the environment, each step
// prints one line to stderr, "startup: <ms since exec> ms <step>". Steps name what happens, never
// data (no addresses, tokens or paths). Off by default; any thread.
#pragma once

#include <string_view>

namespace pelaso {

void traceStartup(std::string_view step);

}  // namespace pelaso
