// The loopback ports are tests/support/ports.h; this name stays for the relay tests' includes.
#pragma once

#include "tests/support/ports.h"

namespace pelaso::test {

// The relay tests' name for freeLoopbackPort().
inline unsigned short unusedPort() { return freeLoopbackPort(); }

}  // namespace pelaso::test
