/*
 * Loads one DLL and calls two of its functions through pointers looked up by name. The constructor
 * either sets module_, version_ and create_ together or throws, so the other methods use them
 * unchecked. Both pointers lead into the module, so the object must outlive the calls made through
 * it.
 */
#include "platform/windows/webview2/runtime_loader.h"

#include <stdexcept>

#include "platform/autostart.h"
#include "platform/windows/handles.h"
#include "platform/windows/wide_text.h"

namespace pelaso::platform::webview2 {
namespace {

// A function of the loader by name, as the type the caller names.
template <typename Fn>
Fn function(HMODULE module, const char* name) {
  FARPROC found = GetProcAddress(module, name);
  if (!found) throw std::runtime_error(std::string("WebView2Loader.dll has no ") + name);
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(found));
}

}  // namespace

RuntimeLoader::RuntimeLoader(const std::filesystem::path& dll) {
  module_ = LoadLibraryExW(dll.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module_) {
    throw std::runtime_error("cannot load " + dll.string() + ": " +
                             windows::systemMessage(GetLastError()));
  }
  try {
    version_ = function<VersionFn>(module_, "GetAvailableCoreWebView2BrowserVersionString");
    create_ = function<CreateFn>(module_, "CreateCoreWebView2EnvironmentWithOptions");
  } catch (...) {
    // The destructor does not run for an object whose constructor threw, so the module is freed
    // here.
    FreeLibrary(module_);
    throw;
  }
}

RuntimeLoader::~RuntimeLoader() { FreeLibrary(module_); }

std::optional<std::wstring> RuntimeLoader::runtimeVersion() const {
  LPWSTR raw = nullptr;
  const HRESULT result = version_(nullptr, &raw);
  // Owned before the result is checked, so the text is freed on every path. A failure, a null or
  // an empty text gives nullopt.
  windows::CoTaskMemory<wchar_t> version(raw);
  if (FAILED(result) || !version || !*version) return std::nullopt;
  return std::wstring(version.get());
}

HRESULT RuntimeLoader::createEnvironment(
    const std::wstring& userDataFolder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) const {
  // The null browser folder selects the installed runtime; the environment itself arrives through
  // `done`.
  return create_(nullptr, userDataFolder.c_str(), options, done);
}

std::filesystem::path loaderBesideProgram() {
  return runningExecutable().parent_path() / L"WebView2Loader.dll";
}

}  // namespace pelaso::platform::webview2
