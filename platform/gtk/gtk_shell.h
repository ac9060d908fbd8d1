// The Linux window shell: GTK 3 + WebKitGTK 4.1.
#pragma once

#include <memory>

#include "platform/shell.h"

namespace pelaso::platform {

std::unique_ptr<Shell> makeGtkShell();

}  // namespace pelaso::platform
