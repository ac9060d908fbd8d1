// Taking over a COM reference the caller already owns (a new object's first one, a creation
// function's result). mingw-w64's ComPtr::Attach adds a reference of its own, unlike WRL's, so a
// pointer attached with it is never freed: use adopt() instead. Windows only.
#pragma once

#ifdef _WIN32

#include <windows.h>
#include <wrl/client.h>

namespace pelaso::platform::webview2 {

using Microsoft::WRL::ComPtr;

template <typename T>
ComPtr<T> adopt(T* owned) {
  ComPtr<T> out;
  *out.GetAddressOf() = owned;
  return out;
}

}  // namespace pelaso::platform::webview2

#endif
