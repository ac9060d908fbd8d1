// The IUnknown part of the shell's own COM objects (handlers, bodies, options): a thread-safe
// count that frees the object with its last reference, and QueryInterface for IUnknown and the
// IIDs the object names (WebView2.h's interfaces carry no __uuidof for mingw). Windows only.
#pragma once

#ifdef _WIN32

#include <windows.h>

#include <atomic>
#include <initializer_list>
#include <memory>
#include <vector>

namespace pelaso::platform::webview2 {

template <typename Interface>
class ComObject : public Interface {
 public:
  // Run by the last Release only.
  virtual ~ComObject() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    bool known = IsEqualIID(riid, IID_IUnknown);
    for (const IID& iid : iids_) known = known || IsEqualIID(riid, iid);
    if (!known) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    *out = static_cast<Interface*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) std::unique_ptr<ComObject> owned(this);
    return left;
  }

 protected:
  // Made with one reference (the maker's, taken over with adopt()); `iids`: what it answers to
  // besides IUnknown.
  explicit ComObject(std::initializer_list<IID> iids) : iids_(iids) {}

 private:
  std::vector<IID> iids_;
  std::atomic<ULONG> references_{1};
};

}  // namespace pelaso::platform::webview2

#endif
