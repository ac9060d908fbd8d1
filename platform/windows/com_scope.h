// COM for the current thread for as long as a shell call runs. Windows only.
#pragma once

#ifdef _WIN32

#include <windows.h>
// windows.h first: objbase.h needs its types.
#include <objbase.h>

namespace pelaso::platform::windows {

// A single-threaded apartment (what the shell's dialogs and ShellExecuteEx want), left again at
// the end of the scope when this scope entered it.
class ComScope {
 public:
  ComScope()
      : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ~ComScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

  // S_OK or S_FALSE (already in one) on success; RPC_E_CHANGED_MODE in a multithreaded one.
  HRESULT result() const { return result_; }

 private:
  HRESULT result_;
};

}  // namespace pelaso::platform::windows

#endif
