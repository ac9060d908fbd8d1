// The temporary folder is tests/support/temp_dir.h; this name stays for the includes beside it.
#pragma once

#include "tests/support/temp_dir.h"
