// Text that WebView2 hands out (a UTF-16 copy the caller frees with CoTaskMemFree) as UTF-8.
// Windows only.
#pragma once

#ifdef _WIN32

#include <windows.h>

#include <stdexcept>
#include <string>

#include "platform/windows/handles.h"
#include "platform/windows/wide_text.h"

namespace pelaso::platform::webview2 {

// Frees `raw`; "" for none or for text that is not valid UTF-16.
inline std::string takeText(LPWSTR raw) {
  windows::CoTaskMemory<wchar_t> owned(raw);
  if (!owned) return {};
  try {
    return windows::toUtf8(owned.get());
  } catch (const std::runtime_error&) {
    return {};
  }
}

}  // namespace pelaso::platform::webview2

#endif
