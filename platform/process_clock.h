// When this process started, on a clock that also tells the time now: start-up tracing measures
// from the process's creation, before any of its code ran.
#pragma once

namespace pelaso::platform {

// The process's creation time in ms on the clock of clockNowMs(); 0 when unknown.
double processStartMs();
// Now, in ms: since boot on Linux (CLOCK_BOOTTIME), the system time on Windows.
double clockNowMs();

}  // namespace pelaso::platform
