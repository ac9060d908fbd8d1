// The Windows window shell: a Win32 window with an Edge WebView2 view. The page lives on its own
// https origin (app_origin.h), answered from the embedded files and the fallback handler; the
// bridge runs over web messages (page_channel.h). Windows only.
#pragma once

#ifdef _WIN32

#include <memory>

#include "platform/launcher.h"
#include "platform/shell.h"

namespace pelaso::platform {

// `browser` opens the runtime's download page when no WebView2 runtime is installed; it must
// outlive the shell.
std::unique_ptr<Shell> makeWebView2Shell(Launcher& browser);

}  // namespace pelaso::platform

#endif
