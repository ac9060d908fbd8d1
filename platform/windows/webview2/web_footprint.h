// What the WebView2 window leaves out, as the Linux window does: only what the page uses. The
// browser's arguments turn off the GPU, WebGL, background services and sync, and keep WebRTC off
// local addresses; the settings take away the engine's own menus, status bar, zoom, autofill and
// accelerator keys, and its developer tools unless the build lets a driver in. Windows only.
#pragma once

#ifdef _WIN32

#include <windows.h>
#include <wrl/client.h>

#include "EventToken.h"
#include "WebView2.h"

namespace pelaso::platform::webview2 {

// The environment's options: the browser arguments above, nothing else changed.
Microsoft::WRL::ComPtr<ICoreWebView2EnvironmentOptions> makeLeanOptions();

// Applies the settings above to `view`; devTools: the development build's automation is on.
void limitFootprint(ICoreWebView2* view, bool devTools);

// A hidden window's page needs little memory: WebView2 trims it while low (runtimes that know
// the setting; others keep their default).
void setMemoryTarget(ICoreWebView2* view, bool low);

}  // namespace pelaso::platform::webview2

#endif
