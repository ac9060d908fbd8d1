// WebView2's completion and event handlers as lambdas: one small COM class per handler interface,
// reference counted, that forwards Invoke. mingw-w64 has WRL's ComPtr but not its Callback, and
// WebView2.h's interfaces carry no __uuidof, so each handler is made with its interface's IID.
// Windows only.
#pragma once

#ifdef _WIN32

#include <windows.h>
#include <wrl/client.h>

#include <functional>
#include <memory>
#include <utility>

#include "platform/windows/webview2/com_object.h"
#include "platform/windows/webview2/com_ptr.h"

namespace pelaso::platform::webview2 {

template <typename Interface, typename... Args>
class ComHandler final : public ComObject<Interface> {
 public:
  ComHandler(REFIID iid, std::function<HRESULT(Args...)> invoke)
      : ComObject<Interface>({iid}), invoke_(std::move(invoke)) {}

  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
    // An exception must not cross into the web view: it becomes the call's failure.
    try {
      return invoke_ ? invoke_(args...) : S_OK;
    } catch (...) {
      return E_FAIL;
    }
  }

 private:
  std::function<HRESULT(Args...)> invoke_;
};

template <typename Interface, typename Method>
struct HandlerOf;
template <typename Interface, typename... Args>
struct HandlerOf<Interface, HRESULT (STDMETHODCALLTYPE Interface::*)(Args...)> {
  using type = ComHandler<Interface, Args...>;
};

// A handler of `Interface` (IID `iid`) that runs `invoke` with Invoke's arguments.
template <typename Interface, typename Invoke>
ComPtr<Interface> handler(REFIID iid, Invoke invoke) {
  using Handler = typename HandlerOf<Interface, decltype(&Interface::Invoke)>::type;
  return adopt<Interface>(std::make_unique<Handler>(iid, std::move(invoke)).release());
}

// `from` as `Interface` (IID `iid`); empty when it does not have it (an older runtime).
template <typename Interface>
ComPtr<Interface> query(IUnknown* from, REFIID iid) {
  ComPtr<Interface> out;
  if (from) from->QueryInterface(iid, reinterpret_cast<void**>(out.GetAddressOf()));
  return out;
}

}  // namespace pelaso::platform::webview2

#endif
