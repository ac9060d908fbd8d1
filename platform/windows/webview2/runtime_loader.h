// WebView2Loader.dll, loaded by its full path from beside the program (never through the DLL
// search path): the two calls the shell needs, the runtime's version and a new environment. The
// package's static loader is built by MSVC for MSVC's linker and runtime, so the mingw build
// loads the DLL the package ships for redistribution instead. Windows only.
#pragma once

#ifdef _WIN32

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>

#include "EventToken.h"
#include "WebView2.h"

namespace pelaso::platform::webview2 {

class RuntimeLoader {
 public:
  // Loads `dll`; throws std::runtime_error naming it when it cannot be loaded or lacks a call.
  explicit RuntimeLoader(const std::filesystem::path& dll);
  ~RuntimeLoader();
  RuntimeLoader(const RuntimeLoader&) = delete;
  RuntimeLoader& operator=(const RuntimeLoader&) = delete;

  // The installed runtime's version; nullopt when no runtime is installed (or it cannot run).
  std::optional<std::wstring> runtimeVersion() const;
  HRESULT createEnvironment(const std::wstring& userDataFolder,
                            ICoreWebView2EnvironmentOptions* options,
                            ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) const;

 private:
  using VersionFn = HRESULT(STDAPICALLTYPE*)(PCWSTR, LPWSTR*);
  using CreateFn =
      HRESULT(STDAPICALLTYPE*)(PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*,
                               ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);
  HMODULE module_ = nullptr;
  VersionFn version_ = nullptr;
  CreateFn create_ = nullptr;
};

// The loader's place: beside the running program.
std::filesystem::path loaderBesideProgram();

}  // namespace pelaso::platform::webview2

#endif
