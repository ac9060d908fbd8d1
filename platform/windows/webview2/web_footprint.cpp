/*
 * Trims what the browser runs and offers, in two stages. Switches and other environment options
 * are read when the environment is created, so makeLeanOptions() has to come before that;
 * limitFootprint() and setMemoryTarget() act on an existing view. Settings from newer interfaces
 * are applied only where the runtime has them. The setters' results are not checked, so a setting
 * that is refused does not stop the ones after it.
 */
#include "platform/windows/webview2/web_footprint.h"

#include <memory>
#include <string>

#include "platform/windows/webview2/com_handler.h"
#include "platform/windows/webview2/com_object.h"

namespace pelaso::platform::webview2 {
namespace {

// The pieces join into one string, so each but the last ends in a space; without it two switches
// would run together. Disabled features share one comma-separated list.
constexpr const wchar_t* kBrowserArguments =
    L"--disable-gpu --disable-webgl --disable-3d-apis --disable-background-networking "
    L"--disable-component-update --disable-sync --disable-default-apps "
    L"--disable-features=Translate,AutofillServerCommunication,msSmartScreenProtection "
    L"--force-webrtc-ip-handling-policy=disable_non_proxied_udp";

// A text property as the options interface hands it out: a copy the caller frees.
HRESULT copyOut(const std::wstring& text, LPWSTR* out) {
  if (!out) return E_POINTER;
  // One more character for the terminator: "en" takes 3 characters, 6 bytes with Windows' 2-byte
  // wchar_t. An empty text still yields an allocated string, not null.
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  *out = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  if (!*out) return E_OUTOFMEMORY;
  std::copy(text.c_str(), text.c_str() + text.size() + 1, *out);
  return S_OK;
}

class LeanOptions final : public ComObject<ICoreWebView2EnvironmentOptions> {
 public:
  LeanOptions() : ComObject({IID_ICoreWebView2EnvironmentOptions}) {}

  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override {
    return copyOut(arguments_, value);
  }
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) override {
    // This replaces the whole default list of switches rather than adding to it, and null clears
    // it.
    arguments_ = value ? value : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override {
    return copyOut(language_, value);
  }
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) override {
    language_ = value ? value : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override {
    return copyOut(version_, value);
  }
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) override {
    version_ = value ? value : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override {
    if (!allow) return E_POINTER;
    *allow = FALSE;
    return S_OK;
  }
  // Accepts the call but keeps nothing, so the getter goes on answering FALSE.
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL) override {
    return S_OK;
  }

 private:
  std::wstring arguments_ = kBrowserArguments;
  std::wstring language_;
  // Empty: the loader's own choice of runtime. Newer interfaces are asked for one by one and
  // skipped where the runtime lacks them.
  std::wstring version_;
};

}  // namespace

Microsoft::WRL::ComPtr<ICoreWebView2EnvironmentOptions> makeLeanOptions() {
  return adopt<ICoreWebView2EnvironmentOptions>(std::make_unique<LeanOptions>().release());
}

// Best called before navigating, as WebView2 applies changed settings at the next navigation and
// not to the page already shown.
void limitFootprint(ICoreWebView2* view, bool devTools) {
  ComPtr<ICoreWebView2Settings> settings;
  if (FAILED(view->get_Settings(&settings)) || !settings) return;
  settings->put_AreDevToolsEnabled(devTools ? TRUE : FALSE);
  settings->put_AreDefaultContextMenusEnabled(FALSE);
  settings->put_IsStatusBarEnabled(FALSE);
  settings->put_IsZoomControlEnabled(FALSE);  // the page has its own zoom
  settings->put_AreDefaultScriptDialogsEnabled(TRUE);
  settings->put_IsBuiltInErrorPageEnabled(FALSE);
  // Messages posted by the page reach the host only while this is on.
  settings->put_IsWebMessageEnabled(TRUE);
  // Accelerator keys include reload, find and the developer tools key, so they follow devTools.
  if (auto s3 = query<ICoreWebView2Settings3>(settings.Get(), IID_ICoreWebView2Settings3)) {
    s3->put_AreBrowserAcceleratorKeysEnabled(devTools ? TRUE : FALSE);
  }
  if (auto s4 = query<ICoreWebView2Settings4>(settings.Get(), IID_ICoreWebView2Settings4)) {
    s4->put_IsGeneralAutofillEnabled(FALSE);
    s4->put_IsPasswordAutosaveEnabled(FALSE);
  }
  if (auto s5 = query<ICoreWebView2Settings5>(settings.Get(), IID_ICoreWebView2Settings5)) {
    s5->put_IsPinchZoomEnabled(FALSE);
  }
  if (auto s6 = query<ICoreWebView2Settings6>(settings.Get(), IID_ICoreWebView2Settings6)) {
    s6->put_IsSwipeNavigationEnabled(FALSE);
  }
}

void setMemoryTarget(ICoreWebView2* view, bool low) {
  // A runtime without this interface is left as it is. The low target stays until a call with
  // false sets it back to normal.
  if (auto v19 = query<ICoreWebView2_19>(view, IID_ICoreWebView2_19)) {
    v19->put_MemoryUsageTargetLevel(low ? COREWEBVIEW2_MEMORY_USAGE_TARGET_LEVEL_LOW
                                        : COREWEBVIEW2_MEMORY_USAGE_TARGET_LEVEL_NORMAL);
  }
}

}  // namespace pelaso::platform::webview2
