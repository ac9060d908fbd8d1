// A tray that lives on a thread of its own, which pumps the icon window's messages: for a shell
// whose thread runs no Win32 message loop (the headless one). Windows only.
#pragma once

#ifdef _WIN32

#include "platform/tray.h"

namespace pelaso::platform::windows {

// A TrayFactory that makes `inner`'s tray on a new thread and runs that thread's message loop
// until the tray is destroyed; the menu's actions run there. Throws what `inner` throws.
TrayFactory trayOnOwnThread(TrayFactory inner);

}  // namespace pelaso::platform::windows

#endif
