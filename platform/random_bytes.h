// Bytes from the system's random source: getrandom(2) on Linux, BCryptGenRandom on Windows.
#pragma once

#include <span>

namespace pelaso::platform {

// Fills `bytes` entirely; throws std::system_error when the system gives none.
void fillRandom(std::span<unsigned char> bytes);

}  // namespace pelaso::platform
