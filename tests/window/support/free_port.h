// The loopback ports are tests/support/ports.h; this name stays for the media tests' includes.
#pragma once

#include "tests/support/ports.h"
